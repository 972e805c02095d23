#pragma once

// Numbers of the preview's commands, resources and the lists its fields offer.
#include "hostapi/owl/TModule.h"

#include <vector>

namespace preview {

enum Command : unsigned {
    CmDocList = 7111, CmFieldX = 7112, CmFieldY = 7113, CmFieldStep = 7114, CmFieldScale = 7120,
    CmPrintId = 7141, CmPrinterSetupId = 7142, CmOutputSettingsId = 7143, CmFiltersId = 7144,
    CmRotateCw = 7146, CmRotateCcw = 7147, CmAddFilesId = 7148, CmRemoveDocId = 7149, CmFinishId = 7150,
    CmSheetModeId = 7152, CmInvertSheetsId = 7153, CmAllSheetsOnId = 7154, CmOutputWhole = 7155,
    CmOutputWindow = 7156, CmExcludeEmptyId = 7157, CmFitScaleId = 7158, CmCycleOutputKindId = 7159,
};

enum Resource : unsigned {
    MenuPreview = 7101, MenuOverDocument = 7105, MenuOverPaper = 7106, AcceleratorsPreview = 7104,
    DialogOutputSettings = 7500, DialogFitScale = 7560, DialogSelect = 7520, SpeedBar = 12000,
    CursorFirst = 7530, CursorLast = 7551, IconFrame = 7489, PreviewWindowId = 7000, EnablerListId = 7350,
};

// The enabling conditions of the preview's commands.
enum Condition : unsigned {
    CondPrinter = 701, CondMoreDocs = 702, CondSheetSwitch = 703, CondHasWindow = 704, CondDocMode = 705,
    CondSheetCheck = 706, CondSheetOff = 707, CondNot3D = 708,
};

// The drop-down lists of the step field (mm) and of the scale fields.
const std::vector<const char*>& StepList();
const std::vector<const char*>& ScaleList();

} // namespace preview

// Adds the preview's resources (strings, dialogs, menus, speed bar, accelerators, lists, cursors,
// icon) to printout's resource module.
void AddPreviewResources(TModule& module);
