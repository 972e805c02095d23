#pragma once

// The texts and dialog templates of the parts-list style dialogs, kept in partlist's module.
#include "hostapi/owl/TModule.h"

#include <string>

enum StyleTextId : unsigned {
    IDS_STYLE_GROUP = 439,       // 440.. the variants
    IDS_SECTIONS_EMPTY = 444,
    IDS_COLUMNS_EMPTY = 445,
    IDS_DELETE_SECTION = 446,
    IDS_DELETE_COLUMN = 447,
    IDS_SORT_TYPES = 450,        // 450..454
    IDS_NEED_ATTR_LIBRARY = 455,
    IDS_SUBSECTIONS_EMPTY = 456,
    IDS_DELETE_SUBSECTION = 458,
    IDS_FILL_COLUMNS = 460,
    IDS_ENTER_STYLE_NAME = 461,
    IDS_SECTION_NAME_USED = 462,
    IDS_DELETE_ALL_COLUMNS = 463,
    IDS_USER_FORMAT = 472,
    IDS_NO_LAYOUT = 473,
    IDS_SUBSECTION_NUMBER_USED = 474,
    IDS_HEADER_NAME = 475,
    IDS_HEADER_TYPE = 476,
    IDS_HEADER_DATA = 477,
    IDS_HEADER_LINK = 478,
    IDS_PLUS = 479,
    IDS_MINUS = 480,
    IDS_SECTION_NUMBER_USED = 481,
    IDS_SYSTEM_SECTION = 482,
    IDS_ENTER_SECTION_NAME = 483,
    IDS_HEADER_HEADINGS = 484,
    IDS_COLUMN_TYPES = 485,      // 485..500 for types 1..16
    IDS_VALUE_TYPES = 510,       // 510..513
    IDS_ONE_RECORD_COLUMN = 515,
    IDS_COLUMN_EXISTS = 516,
    IDS_SUBSECTION_NAME_USED = 526,
    IDS_HEADER_MODEL = 527,
};

// Bitmaps of the style dialogs' lists: the sections' status pictures (subsections, filled from the
// title block, sorted, geometry, positions), a column linked to the title block, a column not
// filled in the section, and the list windows' row pictures (plain row, current row).
enum StyleBitmapId : unsigned {
    IDB_SUBSECTIONS = 554,
    IDB_FROM_TITLE_BLOCK = 555,
    IDB_SORTED = 556,
    IDB_GEOMETRY = 557,
    IDB_POSITIONS = 558,
    IDB_COLUMN_LINKED = 555,
    IDB_COLUMN_NOT_FILLED = 652,
    IDB_ROW_PICTURES = 566,
};
enum StyleRowImage : int { RowImagePlain = 0, RowImageCurrent = 1 };

// partlist's module with the style resources in it.
TModule* StyleModule();
std::string StyleText(unsigned id);
// The name of a column type (1..16), upper-cased as the lists show it.
std::string ColumnTypeName(int type);
// The text of a value type (5, 7, 8, 9).
std::string ValueTypeName(int valueType);
// Combo index of a value type and back: 0 integer, 1 real, 2 string, 3 record (anything else).
int ValueTypeIndex(int valueType);
int ValueTypeOfIndex(int index);
