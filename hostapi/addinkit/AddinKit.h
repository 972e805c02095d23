#pragma once

// The host's add-on toolkit (addinkit1 and addinkit2 in one library): the upper-case drawing
// functions, the array functions, text styles and the view scale that add-on libraries call.
// Every call is kept in the call log (KitLog.h) with its arguments as passed and its answer;
// records go by address and are read at their documented sizes. The drawing calls are applied
// to the current drawing (KitDrawing.h) so that what an add-on draws can be rendered.
//
// Answers: each function answers what the toolkit computes unless an answer was scripted for its
// name (ScriptAnswer), which then goes out in its place.

// Records the toolkit reads, sizes in bytes.
enum KitRecordSize : int {
    DocumentRecordSize = 788,
    SheetViewRecordSize = 166,
    LayerRecordSize = 134,
    RoughRecordSize = 52,
    SpecRoughRecordSize = 132,
    ViewPointerRecordSize = 101,
    LinDimensionRecordSize = 90,
    AngDimensionRecordSize = 116,
    DiamDimensionRecordSize = 57,
    RadDimensionRecordSize = 57,
    RadBreakRecordSize = 52,
    LeaderRecordSize = 35,
    BrandLeaderRecordSize = 36,
    MarkerLeaderRecordSize = 32,
    BaseRecordSize = 85,
    CutLineRecordSize = 90,
    ToleranceRecordSize = 32,
    TextItemParamSize = 328,
};

// Item kinds of toolkit arrays (CREATEARRAY's first argument).
enum KitArrayType : int {
    StringArray = 1,     // terminated texts
    PointArray = 2,      // MathPointParam
    TextItemArray = 3,   // text items: style (16-bit), line array (int)
    TextLineArray = 4,   // terminated texts
    BranchArray = 7,     // point arrays (int handles) of leader branches
    RectangleArray = 8,  // four doubles
};

// Parameters of one text item for OldTextLine: 0 style (16-bit), 2 line array (int), from 6 on
// the text style's parameters (6 height, 14 width factor, doubles) as GETSTYLEPARAM reads them.
// Built as a byte record of TextItemParamSize bytes.

// Documents, views, layers and objects.
int CREATEDOCUMENT(const void* record);
int SAVEDOCUMENT(int document, int mode);
int CLOSEDOCUMENT(int document);
int CREATESHEETVIEW(const void* record, int* number);
int GETLAYERREFERENCE(int layer);
int GETOBJPARAM(int object, void* buffer, int size, int kind);
int SETOBJPARAM(int object, const void* buffer, int size, int kind);
int CREATEITERATOR(int type, int parent);
int MOVEITERATOR(int iterator, char code);
int WhatIsDocument();
int GetStampType();
double GetStepTDem();
double GetCurrentViewScale();
int ErrorResult(int code);

// Geometry.
double ANGLE(double x1, double y1, double x2, double y2);
int MOVEPOINT(double* x, double* y, double angle, double length);
int INTERSECTLINLIN(double x1, double y1, double angle1, double x2, double y2, double angle2, void* r1, void* r2,
                    void* r3);
int INTERSECTARCARC(double xc, double yc, double v, double a1, double a2, int dir, double xd, double yd, double w,
                    double b1, double b2, int dir2, void* r1, void* r2, void* r3);
int INTERSECTLINSARC(double x1, double y1, double x2, double y2, double xc, double yc, double v, double a1, double a2,
                     int dir, void* r1, void* r2, void* r3);
int INTERSECTCIRLIN(double xc, double yc, double v, double x1, double y1, double angle, void* r1, void* r2, void* r3);
int INTERSECTCIRARC(double xc, double yc, double v, double xd, double yd, double w, double a1, double a2, int dir,
                    void* r1, void* r2, void* r3);
int COUPLINGLINELINE(double x1, double y1, double angle1, double x2, double y2, double angle2, double v, void* r1,
                     void* r2);
int TANCIRCLECIRCLE(double xc, double yc, double v, double xd, double yd, double w, void* r1);
int ZXCOUPLINGLINECIRCLE(double xc, double yc, double v, double x1, double y1, double angle, double w, void* r1,
                         void* r2);
double ZXDISTANCEPNTARC(double x, double y, double xc, double yc, double v, double a1, double a2, int dir);
double ZXDISTANCEPNTLINE(double x, double y, double x1, double y1, double angle);

// Drawing objects.
int LINE(double x, double y, double angle);
int LINESEG(double x1, double y1, double x2, double y2, int style);
int POINT(double x, double y, int style);
int TEXT(double x, double y, double height, double ratio, double angle, int flags, const char* text);
int BEZIER(int closed, int style);
int TABLE();
int ENDOBJ();
int COLUMNNUMBER(int column);
int OldTextLine(const void* itemParam, int lineArray, const char* text, int maxLength);
int ROUGH(const void* record);
int ZXSPECROUGH(const void* record);
int VIEWPOINTER(const void* record);
int LINDIMENSION(const void* record);
int ANGDIMENSION(const void* record);
int DIAMDIMENSION(const void* record);
int RADDIMENSION(const void* record);
int RADBREAKDIMENSION(const void* record);
int LEADER(const void* record);
int BRANDLEADER(const void* record);
int MARKERLEADER(const void* record);
int BASE(const void* record);
int CUTLINE(const void* record);
int TOLERANCE(const void* record);
int OPENSTAMP();
int CLOSESTAMP();
int OPENTECHNICALDEMAND(int rectangles, int style);
int CLOSETECHNICALDEMAND();

// Arrays: small integer handles, never reused in a process; items are copied in.
int CREATEARRAY(int type, int param);
int ADDARRAYITEM(int array, int index, const void* item, int size);
int CLEARARRAY(int array);
int DELETEARRAY(int array);

// Styles.
int GETSTYLEPARAM(int kind, int style, void* buffer, int size);

class TextStyle {
public:
    static int SetTextStyle(unsigned char style, int number, double height, double ratio, int flag);
    // The style of a style number as it stands.
    static int GetTextStyle(int flag, int number);
    // A new style of the number with its own height and the width factor at w.
    static int GetTextStyle(int number, double height, float* w, int flag);
};
