/* legacyapi: the older release's upper-case drawing interface for add-on programs written for
 * it, carried out with the host's current add-on toolkit on the current drawing.
 *
 * "real" arguments are 32-bit floats, coordinates of geometric constructions doubles. Unless said
 * otherwise a call answers the toolkit's answer (0 on failure). Texts are 8-bit, code page 1251,
 * terminated. Composite objects (leaders, base marks, cut lines, form tolerances) are opened by
 * their call, take points from POINTOLD, SUPPORT_FORM and LINK_FORM, and go to the drawing at
 * END_OBJ. The title block is filled between OPEN_STAMP and CLOSE_STAMP, the technical
 * requirements between CREATE_TDEM and CLOSE_TDEM, one STRING_OBJ per text.
 *
 * An add-on program may link the library or load it with dlopen and look the names up with
 * dlsym (the types of the functions are those declared here).
 */
#ifndef LEGACYAPI_LEGACYAPI_H
#define LEGACYAPI_LEGACYAPI_H

#ifndef LEGACYAPI_API
#define LEGACYAPI_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Documents, views and layers. fileName is changed in place: cut at the first "." of its file
 * name and given ".cdw" (the buffer must hold four more characters). Answers 1 or 0. */
LEGACYAPI_API int CREATE_LEAF(char* fileName, int a2, int a3, int a4, int a5, const char* text);
LEGACYAPI_API int CREATE_VIEW(int number, float x, float y, float angle, float scale, const char* name);
LEGACYAPI_API int CLOSE_LEAF(void);
/* state 0 and 2 and others become the layer states 2, 1 and 3. Answers 1 or 0. */
LEGACYAPI_API int SETATTRLAYER(int layer, int state, const char* name);

/* Lines, texts, curves, tables and styles. Style 6 of LINEOLD is an unbounded line through the
 * first point towards the second. */
LEGACYAPI_API int LINEOLD(double x1, double y1, double x2, double y2, int style);
LEGACYAPI_API int TEXTOLD(float x, float y, float height, float ratio, float angle, float slope, const char* text);
LEGACYAPI_API int SPLINE(int style, int a2, int a3);
LEGACYAPI_API int TABLEOLD(void);
LEGACYAPI_API int SETTEXTSTYLE(unsigned char style, int number, float height, float ratio, float slope);

/* Geometric constructions: lines as two points, arcs as centre, radius, start point, end point
 * and direction; results go to the caller's r1.. as the toolkit writes them. */
LEGACYAPI_API int CUTLL(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        void* r1, void* r2, void* r3);
LEGACYAPI_API int CUTARCARC(double xc, double yc, double v, double xa, double ya, double xb, double yb, int dir,
                            double xd, double yd, double w, double xe, double ye, double xf, double yf, int dir2,
                            void* r1, void* r2, void* r3);
LEGACYAPI_API int CUTLINARC(double x1, double y1, double x2, double y2, double xc, double yc, double v, double xa,
                            double ya, double xb, double yb, int dir, void* r1, void* r2, void* r3);
LEGACYAPI_API int CUTCIRL(double xc, double yc, double v, double x1, double y1, double x2, double y2, void* r1,
                          void* r2, void* r3);
LEGACYAPI_API int CUTCIRARC(double xc, double yc, double v, double xd, double yd, double w, double xa, double ya,
                            double xb, double yb, int dir, void* r1, void* r2, void* r3);
LEGACYAPI_API int CONLINLIN(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            double v, void* r1, void* r2);
LEGACYAPI_API int TANCIRCIR(double xc, double yc, double v, double xd, double yd, double w, int* count, void* r1);
LEGACYAPI_API int CONLINCIR(double xc, double yc, double v, double x1, double y1, double x2, double y2, double w,
                            void* r1, void* r2);
/* The distances answer the toolkit's distance as an int, cut toward zero. */
LEGACYAPI_API int DISPNTARC(double x, double y, double xc, double yc, double v, double xa, double ya, double xb,
                            double yb, int dir);
LEGACYAPI_API int DISPNTL(double x, double y, double x1, double y1, double x2, double y2);

/* Roughness marks and view pointers. */
LEGACYAPI_API int ROUGHOLD(float x, float y, float angle, int kind, const char* t1, const char* t2, const char* t3);
LEGACYAPI_API int SROUGH(int kind, int a2, const char* text);
LEGACYAPI_API int WPOINTER(float a1, float a2, float a3, float a4, float a5, float a6, int a7, int a8, int a9,
                           const char* text);

/* Strings, in place. STRPOS answers the offset of pattern in str or -1. STRINS does nothing
 * when pos is outside 0 to the length of dst; STRDEL nothing when pos or count is negative. */
LEGACYAPI_API int STRPOS(const char* str, const char* pattern);
LEGACYAPI_API void STRINS(char* dst, int pos, const char* src);
LEGACYAPI_API void STRDEL(char* str, int pos, int count);

/* Dimensions: the measured value, the fit, the older dimension text with its markup. */
LEGACYAPI_API int DIML(float value, const char* fit, float a3, float a4, int a5, int a6, float a7, float a8, float x1,
                       float y1, int a11, int a12, float x2, float y2, int a15, int a16, const char* text);
LEGACYAPI_API int DIMA(float value, int a2, float a3, float a4, int a5, int a6, float a7, float a8, float x1, float y1,
                       int a11, int a12, float x2, float y2, int a15, int a16, const char* text);
LEGACYAPI_API int DIMD(float value, const char* fit, float a3, int a4, int a5, float x, float y, int a8,
                       const char* text);
LEGACYAPI_API int DIMR(float value, const char* fit, float a3, float a4, int a5, int a6, float x, float y, int a9,
                       int a10, const char* text);

/* Composite objects. */
LEGACYAPI_API void SHELF(int kind, float x, float y, int side, int arrow, float h1, float w1, float g1, const char* t1,
                         float h2, float w2, float g2, const char* t2, float h3, float w3, float g3, const char* t3,
                         float h4, float w4, float g4, const char* t4);
LEGACYAPI_API int POINTOLD(double x, double y);
LEGACYAPI_API int BASEOLD(float x, float y, const char* text);
LEGACYAPI_API int CUT(int a1, int a2, int a3, const char* text, float a5, float a6, int a7, float a8, float a9, int a10);
LEGACYAPI_API void FORM(float x, float y, int kind, const char* t1, const char* t2, const char* t3);
LEGACYAPI_API int SUPPORT_FORM(float x, float y, int arrow, int a4);
LEGACYAPI_API int LINK_FORM(float length, float angle);
LEGACYAPI_API int END_OBJ(void);

/* Title block and technical requirements. */
LEGACYAPI_API int OPEN_STAMP(void);
LEGACYAPI_API int COLUMN_STAMP(int column);
LEGACYAPI_API int STRING_OBJ(const char* text);
LEGACYAPI_API int CLOSE_STAMP(void);
LEGACYAPI_API int CREATE_TDEM(int b1, int c1, int d1, int b2, int c2, int d2, int b3, int c3, int d3, int b4, int c4,
                              int d4);
LEGACYAPI_API int CLOSE_TDEM(void);

#ifdef __cplusplus
}
#endif

#endif
