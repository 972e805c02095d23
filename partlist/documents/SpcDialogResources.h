/*
 * Gives the numbers by which the document dialogs, their controls, commands and texts are found,
 * and the two functions that reach the registered resources. Several number runs are walked by
 * loops when the templates are built, so renumbering changes which controls a dialog gets.
 */
#pragma once

// The texts and dialog templates of the document dialogs, kept in partlist's module.
#include "hostapi/owl/TModule.h"

#include <string>

enum SpcDialogId : unsigned {
    IDD_ASSEMBLY = 8400,
    IDD_CHOOSE_SHEET = 8403,
    IDC_DOCUMENT_LIST = 320,
    IDC_PREVIEW = 326,
    IDC_PREVIEW_MESSAGE = 327,
    IDC_PREVIEW_OFF = 329,
    // The five commands must stay consecutive and in this order, as the button loops run from the
    // first to the last.
    CM_ATTACH_DOCUMENT = 25001,
    CM_DETACH_DOCUMENT = 25002,
    CM_EDIT_DOCUMENT = 25003,
    CM_DOCUMENT_UP = 25004,
    CM_DOCUMENT_DOWN = 25005,
    IDD_STAMP = 8414,
    IDC_STAMP_TABS = 374,
    IDC_STAMP_FRAME = 375,
    IDC_SYNCHRONISE = 377,
    IDC_AUTOMATIC = 378,
    IDC_ON_REQUEST = 379,
    IDC_MASS = 380,
    IDC_LINK = 381,
    IDC_MODEL_LIST = 382,
    IDC_UNIT_GROUP = 383,
    IDC_KILOGRAMS = 384,
    IDC_GRAMS = 385,
    IDC_TONNES = 386,
    // The text fields run opposite to the unit buttons: kilograms are 384 and 389, tonnes 386 and
    // 387, so no fixed offset leads from a button to its field.
    IDC_TONNES_TEXT = 387,
    IDC_GRAMS_TEXT = 388,
    IDC_KILOGRAMS_TEXT = 389,
    IDC_DECIMALS_LABEL = 390,
    IDC_DECIMALS = 391,
    IDC_DECIMALS_SPIN = 392,
};

enum SpcDialogTextId : unsigned {
    IDS_DETACH_TITLE = 363,
    IDS_DETACH_DOCUMENT = 364,
    IDS_DOCUMENT_READ_ERROR = 8408,
    IDS_NO_DOCUMENT_NAME = 8409,
    IDS_NOT_IN_FOLDER = 8410,
    IDS_SEVERAL_FILES = 8411,
    IDS_DOCUMENT_OPEN = 8412,
    IDS_PREVIEW_OFF = 8413,
    IDS_SYNCHRONISATION_PAGE = 8415,
    IDS_MODEL_PAGE = 8416,
};

// partlist's module with the document dialogs' resources in it.
TModule* SpcDialogModule();
std::string SpcDialogText(unsigned id);
