#pragma once

// A file model on a string with a fixed clock, so that what it writes can be compared byte for
// byte: generated 2026-12-14 13:45:07, the file last changed 13:40:00.

#include "hostapi/kernel/MbSplineSurface.h"
#include "solidport/iges_write/IGESData.h"

#include <fstream>
#include <sstream>
#include <string>

inline std::tm FixedTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

inline IGESClock FixedClock(std::tm generated = FixedTime(2026, 12, 14, 13, 45, 7),
                            std::tm changed = FixedTime(2026, 12, 14, 13, 40, 0)) {
    IGESClock clock;
    clock.now = [generated] { return generated; };
    clock.fileTime = [changed](const std::string&, std::tm& t) {
        t = changed;
        return true;
    };
    return clock;
}

struct IGESTestFile {
    std::ostringstream out;
    IWIGES handle{out, FixedClock()};
    IGESData& data = *handle.data;

    explicit IGESTestFile(const std::string& path = "/models/part.igs") {
        data.WriteStartAndGlobal(path, 1.0e7, "");
    }
    // Terminates and gives the whole file.
    std::string Finish() {
        data.WriteTerminate();
        return out.str();
    }
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A clamped spline surface of one Bezier piece each way: rows along v, columns along u, the
// control point of each (row, column) given by point.
template <class Point> MbSplineSurface* BezierPatch(int rows, int columns, Point point) {
    Array2<MbCartPoint3D> points;
    Array2<double> weights;
    points.SetSize(rows, columns);
    weights.SetSize(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            points(r, c) = point(r, c);
            weights(r, c) = 1.0;
        }
    SArray<double> uKnots, vKnots;
    for (int i = 0; i < 2 * columns; ++i) uKnots.Add(i < columns ? 0.0 : 1.0);
    for (int i = 0; i < 2 * rows; ++i) vKnots.Add(i < rows ? 0.0 : 1.0);
    return new MbSplineSurface(columns, rows, false, false, points, weights, uKnots, vKnots);
}
