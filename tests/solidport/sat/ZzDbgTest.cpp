#include "SatFile.h"
#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/sat/ACISBs3Surface.h"
TEST(Dbg, X) {
    SatFile file("0 0 3 1 1 0 0 1 0 0 0 0 0 2\n\t0 1 1 1\n\t2\n\t0 1 1 1\n\t0 0 0 1 1 0 0 1 0 1 0 1 1 1 1 1");
    file.data.open(file.path.c_str(), std::ios::in);
    file.converter->version = 102;
    MbSplineSurface* s = ReadBs3Surface(*file.converter);
    printf("s=%p fail=%d pos=%d token=%s\n", (void*)s, file.data.fail(), file.converter->position, std::string(file.converter->Token()).c_str());
}
