/*
 * Maps three header records to the visitors that read and write a STEP file. Each Visit is
 * compiled once per visitor, and if constexpr picks the branch. The writing branch ignores the
 * members and sends fixed tokens, or texts supplied by the converter, to the file. A reading
 * branch, where there is one, fills the members in file order.
 */
#pragma once

#include "solidport/step_file/STEPConverter.h"

// The entities of the HEADER section. Read ones keep what the file says (FILE_NAME only); the
// ones written on export always carry this system's own texts.

class STEPFileDescription : public STEPItem {
    STEP_ENTITY(STEPFileDescription)
public:
    template <class V> void Visit(V& v) {
        // There is no reading branch, so a record that is read leaves both members as they were
        // constructed.
        if constexpr (V::kWriting) {
            STEPConverter& c = v.c;
            c.WriteOpen(false);
            c.WriteString(kStepTokens[kTokDescription].text);
            c.WriteClose();
            c.WriteComma(true);
            c.WriteBlanks(4);
            c.WriteString(kStepTokens[kTokLevel].text);
        }
    }

    StepTextList description{0, 3, true};
    StepText implementation_level;
};

class STEPFileName : public STEPItem {
    STEP_ENTITY(STEPFileName)
public:
    template <class V> void Visit(V& v) {
        if constexpr (V::kWriting) {
            STEPConverter& c = v.c;
            // Author and organization are both written from this list, whatever the members hold.
            const StepTextList none;
            // The values go straight to the converter and not through StepWriteVisitor::Text,
            // which would call BeginAttribute, so the separators are put in by hand: six calls of
            // next part the seven values.
            auto next = [&c] {
                c.WriteComma(true);
                c.WriteBlanks(4);
            };
            c.WriteFileNameString(c.HeaderFileName().c_str());
            next();
            c.WriteString(c.HeaderTimeStamp().c_str());
            next();
            c.WriteStringList(none);
            next();
            c.WriteStringList(none);
            next();
            c.WriteString(kStepTokens[kTokPreprocessor].text);
            next();
            c.WriteString(kStepTokens[kTokOriginatingSystem].text);
            next();
            c.WriteString("");
        } else {
            v.Text(name);
            v.Text(time_stamp);
            v.Texts(author);
            v.Texts(organization);
            v.Text(preprocessor_version);
            v.Text(originating_system);
            v.Text(authorization);
        }
    }

    StepText name;
    StepText time_stamp;
    StepTextList author{0, 3, true};
    StepTextList organization{0, 3, true};
    StepText preprocessor_version;
    StepText originating_system;
    StepText authorization;
};

class STEPFileSchema : public STEPItem {
    STEP_ENTITY(STEPFileSchema)
public:
    template <class V> void Visit(V& v) {
        if constexpr (V::kWriting) {
            v.c.WriteOpen(false);
            v.c.WriteString(kStepTokens[kTokSchema].text);
            v.c.WriteClose();
        } else {
            v.Texts(schema_identifiers);
        }
    }

    StepTextList schema_identifiers{0, 3, true};
};
