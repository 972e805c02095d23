#pragma once

// What a drawing sheet keeps about its views and about the 3D model that feeds its title block:
// the views (an associative view shows a 3D model), and the title block's additional parameters
// (which model, whether and how the title block follows it, the mass units and decimals).
#include <memory>
#include <string>
#include <vector>

// A model document's (or library fragment's) file name as drawings store it.
struct MdFileOrLibFragmentName {
    std::string name;
    const char* GetFileName() const { return name.c_str(); }
    std::string GetFullName() const { return name; }
    void SetFileName(const char* fileName) { name = fileName ? fileName : ""; }
};

// The 3D model an associative view was made from.
class MdViewAssociation3D {
public:
    explicit MdViewAssociation3D(std::string model) : model_(std::move(model)) {}
    const char* Get3DComplexFileName() const { return model_.c_str(); }

private:
    std::string model_;
};

struct MdView {
    bool associative = false;
    std::shared_ptr<MdViewAssociation3D> association;

    bool IsAssociative() const { return associative; }
    const MdViewAssociation3D* GetAssociation3D() const { return association.get(); }
};

class MdViewsContainer {
public:
    std::vector<MdView> views;
};

class StampAdditionalParam {
public:
    // Flag bits.
    static constexpr unsigned char Synchronise = 1, Automatic = 2, Mass = 4, Kilograms = 8, Grams = 16, Tonnes = 32;
    static constexpr unsigned char Units = Kilograms | Grams | Tonnes;

    StampAdditionalParam() = default;
    // The defaults of a sheet: its first associative model, synchronised automatically with the
    // mass in kilograms to three places.
    explicit StampAdditionalParam(const MdViewsContainer& views);
    void Assign(const StampAdditionalParam& other) { *this = other; }

    MdFileOrLibFragmentName model;
    unsigned char flags = 0;
    std::string unitTexts[3]; // kilograms, grams, tonnes; CP1251
    int decimals = 0;
};
