/*
 * Makes printer contexts from a printer record and hands the job calls and escapes of a print job
 * to GDI through the context's handle. GDI's results come back unchanged, so the caller judges
 * them itself.
 */
#include "printout/PrintGDC.h"

#include "printout/GrPrintData.h"

PrintGDC::PrintGDC(HDC dc, GDCAutoDel mode) : GDC(dc, mode) {
    SetBkMode(TRANSPARENT);
}

namespace {

PrintGDC* Make(const GrPrintData& data, HDC (*create)(const char*, const char*, const char*, const DEVMODEA*)) {
    const DEVMODEA* mode = data.LockModeCopy();
    // The mode block stays locked until the context exists, because the create call reads it. It
    // may be null, and then there is nothing to unlock.
    HDC dc = create(data.Driver().c_str(), data.Device().c_str(), data.Port().c_str(), mode);
    if (mode) data.UnlockModeCopy();
    return dc ? new PrintGDC(dc, GDC::AutoDelete) : nullptr;
}

} // namespace

PrintGDC* PrintGDC::CreateDC(const GrPrintData& data) {
    return Make(data, CreateDCA);
}

PrintGDC* PrintGDC::CreateIC(const GrPrintData& data) {
    return Make(data, CreateICA);
}

int PrintGDC::StartDoc(const char* name, const char* output) {
    const DOCINFOA info{20, name, output, nullptr, 0};
    return StartDocA(GetHDC(), &info);
}

int PrintGDC::StartPage() {
    return ::StartPage(GetHDC());
}

int PrintGDC::EndPage() {
    return ::EndPage(GetHDC());
}

int PrintGDC::EndDoc() {
    return ::EndDoc(GetHDC());
}

int PrintGDC::AbortDoc() {
    return ::AbortDoc(GetHDC());
}

int PrintGDC::SetAbortProc(ABORTPROC proc) {
    return ::SetAbortProc(GetHDC(), proc);
}

int PrintGDC::NextBand(TRect& band) {
    // Starts empty, so an escape that fills nothing in yields an empty band, which ends the
    // caller's band loop.
    RECT r{};
    const int result = Escape(GetHDC(), NEXTBAND, 0, nullptr, &r);
    band = r;
    return result;
}

int PrintGDC::BandInfo(unsigned char (&info)[20]) {
    return Escape(GetHDC(), BANDINFO, 18, nullptr, info);
}

bool PrintGDC::QueryEscSupport(int escape) {
    return Escape(GetHDC(), QUERYESCSUPPORT, sizeof escape, &escape, nullptr) > 0;
}

int PrintGDC::SetCopyCount(int copies, int& made) {
    return Escape(GetHDC(), SETCOPYCOUNT, sizeof copies, &copies, &made);
}
