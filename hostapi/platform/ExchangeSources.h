#pragma once

#include <string>
#include <utility>

// Host objects handed to the model exchange operations; the exchange never owns them.

// The data file of one exchange and the modes of IGES export.
class IFileNameSource {
public:
    virtual ~IFileNameSource() = default;
    // Full path of the data file.
    virtual std::string GetFileName() = 0;
    // Faces written as surfaces and trimmed surfaces rather than a manifold solid B-rep.
    virtual bool ExportSurfaces() = 0;
    // Each distinct solid written once and placed per lump.
    virtual bool ExportSubfigures() = 0;

    std::string GetFullPath() { return GetFileName(); }
    // The path the file is known by: a host that writes it elsewhere first and then moves it into
    // place gives the place it goes to, which the file may name inside.
    virtual std::string GetShownPath() { return GetFileName(); }
};

// The default length scale of SAT import.
class ILengthScaleSource {
public:
    virtual ~ILengthScaleSource() = default;
    virtual double GetScale() = 0;
};

// Told by IGES export when it has written a file.
class IExportContext {
public:
    virtual ~IExportContext() = default;
    virtual void Notify(int what) = 0;
    virtual void Refresh() = 0;
};

// The host's document structure for STEP (hostapi/model/ModelStructure.h).
class IModelStructure;

// A plain file-name source: a path and the IGES modes, for hosts and tests.
class FileNameSource : public IFileNameSource {
public:
    explicit FileNameSource(std::string path, bool surfaces = false, bool subfigures = false)
        : path_(std::move(path)), surfaces_(surfaces), subfigures_(subfigures) {}
    std::string GetFileName() override { return path_; }
    bool ExportSurfaces() override { return surfaces_; }
    bool ExportSubfigures() override { return subfigures_; }
    std::string GetShownPath() override { return shown_.empty() ? path_ : shown_; }
    // The file is written at the path and then moved to this one.
    void ShowAs(std::string shown) { shown_ = std::move(shown); }

private:
    std::string path_;
    std::string shown_;
    bool surfaces_;
    bool subfigures_;
};
