#pragma once

// Hand-made STEP assembly files for the import tests: cube solids, shape representations,
// products with their definitions, assembly usage occurrences and placed relationships, written
// the way AP203 and AP214 writers lay them out.

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

class StepAssemblyFile {
public:
    struct Point {
        double x, y, z;
    };

    // One context (millimetres) for every representation.
    StepAssemblyFile() {
        const int unit = Add("(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.))");
        context_ = Add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((" + Ref(unit) +
                       "))REPRESENTATION_CONTEXT('',''))");
        const int application = Add("APPLICATION_CONTEXT('configuration controlled 3D designs')");
        productContext_ = Add("MECHANICAL_CONTEXT(''," + Ref(application) + ",'mechanical')");
        definitionContext_ = Add("DESIGN_CONTEXT(''," + Ref(application) + ",'design')");
    }

    // Appends an instance; answers its number.
    int Add(const std::string& body) {
        const int id = next_++;
        data_ << "#" << id << "=" << body << ";\n";
        return id;
    }
    static std::string Ref(int id) { return "#" + std::to_string(id); }
    static std::string Refs(const std::vector<int>& ids) {
        std::string text = "(";
        for (size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + Ref(ids[i]);
        return text + ")";
    }
    static std::string Real(double v) {
        std::ostringstream text;
        text.precision(17);
        text << v;
        std::string s = text.str();
        if (s.find_first_of(".eE") == std::string::npos) s += ".";
        return s;
    }

    // A cube of edge size with a corner at corner, as the MANIFOLD_SOLID_BREP of the cube
    // fixture (instances renumbered, points moved and scaled); answers the solid's number.
    int Cube(const std::string& cubeFile, const Point& corner = {0, 0, 0}, double size = 10) {
        std::ifstream in(cubeFile, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const int base = next_ - 1;
        int solid = 0, last = 0;
        const std::regex instance(R"(#(\d+)=(.*);)");
        const std::regex reference(R"(#(\d+))");
        const std::regex point(R"(CARTESIAN_POINT\('',\(([-0-9.eE]+),([-0-9.eE]+),([-0-9.eE]+)\)\))");
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, instance)) continue;
            const int id = std::stoi(m[1]);
            std::string body = m[2];
            if (body.find("LENGTH_UNIT") != std::string::npos || body.find("REPRESENTATION") != std::string::npos)
                continue;
            std::smatch p;
            if (std::regex_match(body, p, point)) {
                const double k = size / 10;
                body = "CARTESIAN_POINT('',(" + Real(corner.x + k * std::stod(p[1])) + "," +
                       Real(corner.y + k * std::stod(p[2])) + "," + Real(corner.z + k * std::stod(p[3])) + "))";
            } else if (body.find("VECTOR(") == 0) {
                body = std::regex_replace(body, std::regex(R"(,10\.\))"), "," + Real(size) + ")");
            }
            std::string renumbered;
            auto at = std::sregex_iterator(body.begin(), body.end(), reference);
            size_t from = 0;
            for (; at != std::sregex_iterator(); ++at) {
                renumbered += body.substr(from, size_t(at->position()) - from) + Ref(base + std::stoi((*at)[1]));
                from = size_t(at->position() + at->length());
            }
            renumbered += body.substr(from);
            data_ << "#" << base + id << "=" << renumbered << ";\n";
            last = std::max(last, base + id);
            if (body.find("MANIFOLD_SOLID_BREP") == 0) solid = base + id;
        }
        next_ = last + 1;
        return solid;
    }

    int Axis(const Point& origin = {0, 0, 0}, const Point& z = {0, 0, 1}, const Point& x = {1, 0, 0}) {
        const int o = Add("CARTESIAN_POINT(''," + Coordinates(origin) + ")");
        const int dz = Add("DIRECTION(''," + Coordinates(z) + ")");
        const int dx = Add("DIRECTION(''," + Coordinates(x) + ")");
        return Add("AXIS2_PLACEMENT_3D(''," + Ref(o) + "," + Ref(dz) + "," + Ref(dx) + ")");
    }

    int BRepShape(const std::string& name, const std::vector<int>& items) {
        return Add("ADVANCED_BREP_SHAPE_REPRESENTATION('" + name + "'," + Refs(items) + "," + Ref(context_) + ")");
    }
    int Shape(const std::string& name, const std::vector<int>& items) {
        return Add("SHAPE_REPRESENTATION('" + name + "'," + Refs(items) + "," + Ref(context_) + ")");
    }

    // A product with its formation and definition, its shape given by rep; answers the
    // definition's number.
    int Product(int rep, const std::string& id, const std::string& name, const std::string& description = "") {
        product_ = Add("PRODUCT('" + id + "','" + name + "','" + description + "',(" + Ref(productContext_) + "))");
        const int formation = Add("PRODUCT_DEFINITION_FORMATION('1',''," + Ref(product_) + ")");
        const int definition =
            Add("PRODUCT_DEFINITION('design',''," + Ref(formation) + "," + Ref(definitionContext_) + ")");
        const int shape = Add("PRODUCT_DEFINITION_SHAPE('',''," + Ref(definition) + ")");
        Add("SHAPE_DEFINITION_REPRESENTATION(" + Ref(shape) + "," + Ref(rep) + ")");
        return definition;
    }
    // The product made last.
    int LastProduct() const { return product_; }

    // The author of the product made last, as a design owner assignment.
    void Author(const std::string& lastName) {
        const int person = Add("PERSON('','" + lastName + "','',$,$,$)");
        const int organization = Add("ORGANIZATION('','org','')");
        const int both = Add("PERSON_AND_ORGANIZATION(" + Ref(person) + "," + Ref(organization) + ")");
        const int role = Add("PERSON_AND_ORGANIZATION_ROLE('design_owner')");
        Add("CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(" + Ref(both) + "," + Ref(role) + ",(" + Ref(product_) +
            "))");
    }

    // The child's representation placed in the parent's: item_1 (in the child) is carried onto
    // item_2 (in the parent). With a usage occurrence name, the occurrence of the child product in
    // the parent's and the shape representation that ties them. parentFirst writes the parent as
    // rep_1, as some systems do.
    void Place(int parentRep, int childRep, int item1, int item2, int parentDefinition = 0, int childDefinition = 0,
               const std::string& occurrence = "", bool parentFirst = false) {
        int relationship = 0;
        const std::string reps = parentFirst ? Ref(parentRep) + "," + Ref(childRep) : Ref(childRep) + "," + Ref(parentRep);
        const std::string items = parentFirst ? Ref(item2) + "," + Ref(item1) : Ref(item1) + "," + Ref(item2);
        if (item1 || item2) {
            const int transformation = Add("ITEM_DEFINED_TRANSFORMATION(''," + std::string("''") + "," + items + ")");
            relationship = Add("(REPRESENTATION_RELATIONSHIP('',''," + reps +
                               ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" + Ref(transformation) +
                               ")SHAPE_REPRESENTATION_RELATIONSHIP())");
        } else {
            relationship = Add("SHAPE_REPRESENTATION_RELATIONSHIP(''," + std::string("''") + "," + reps + ")");
        }
        if (parentDefinition && childDefinition) {
            const int usage = Add("NEXT_ASSEMBLY_USAGE_OCCURRENCE('" + std::to_string(next_) + "','" + occurrence +
                                  "',''," + Ref(parentDefinition) + "," + Ref(childDefinition) + ",$)");
            const int shape = Add("PRODUCT_DEFINITION_SHAPE('',''," + Ref(usage) + ")");
            Add("CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" + Ref(relationship) + "," + Ref(shape) + ")");
        }
    }

    // A mapped item placing rep (origin: an item of rep) at target (an item of the representation
    // that will hold the mapped item).
    int Mapped(int rep, int origin, int target) {
        const int map = Add("REPRESENTATION_MAP(" + Ref(origin) + "," + Ref(rep) + ")");
        return Add("MAPPED_ITEM(''," + Ref(map) + "," + Ref(target) + ")");
    }

    std::string Text() const {
        return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('assembly','',(''),(''),'','','');\n"
               "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
               data_.str() + "ENDSEC;\nEND-ISO-10303-21;\n";
    }

private:
    static std::string Coordinates(const Point& p) { return "(" + Real(p.x) + "," + Real(p.y) + "," + Real(p.z) + ")"; }

    std::ostringstream data_;
    int next_ = 1;
    int context_ = 0, productContext_ = 0, definitionContext_ = 0, product_ = 0;
};
