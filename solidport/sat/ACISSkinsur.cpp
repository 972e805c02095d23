/*
 * Reads and writes skin, net and law surface records, keeping their fields without building a
 * kernel surface from them here. Each constructor takes the fields in file order and ends with the
 * common data; WriteRecordData repeats the order and ends with the full form of that data. Entries
 * that belong together lie in parallel lists under one index. Counts go through ReadCount before
 * lists are sized, and a failed stream, shared by all reading steps, ends the loops that follow.
 */
#include "solidport/sat/ACISSkinsur.h"

#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISEntity.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISSurface.h"

namespace {

// Fewest characters of the items counted in these records, so that a count can be held against
// the rest of the file before room is made for it: a skin section (eleven fields), a curve or
// law with its parameter, one value pair of the net's grid, a law or curve alone.
constexpr std::int64_t kMinSectionText = 11 * kMinRealText;
constexpr std::int64_t kMinNetEntryText = 2 * kMinRealText;
constexpr std::int64_t kMinGridText = 2 * kMinRealText;
constexpr std::int64_t kMinItemText = kMinRealText;

// In each pair the first word means true and the second false. Reader and writer both index this
// table, so the order of rows and words is part of the file format.
constexpr ACISWord kSkinFlagWords[3][2] = {
    {ACISWord::TRUE_, ACISWord::FALSE_},
    {ACISWord::ARC, ACISWord::ISO},
    {ACISWord::PERPENDICULAR, ACISWord::SKIN},
};

// A count read from the file: 0 for none; a count its items cannot fit in the rest of the file
// fails the stream. Room is made for the items at once: the lists grow by small steps.
std::int32_t ReadCount(ACISConverter& converter, std::int64_t itemText) {
    const std::int32_t count = converter.ReadInteger();
    // A negative count is taken as none and does not fail the stream, unlike one too large for the
    // rest of the file.
    if (!converter.dataStream->good() || count <= 0) return 0;
    if (FitsInput(converter, count, itemText)) return count;
    // The fail state stops the caller's later loops, and the zero returned keeps it from making
    // room for entries that cannot exist.
    converter.dataStream->setstate(std::ios::failbit);
    return 0;
}

void WriteCount(ACISConverter& converter, std::uint32_t count) {
    WriteBareInteger(converter, count);
    WriteLineBreak(converter);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Skin

ACISSkinsur::ACISSkinsur(ACISConverter& converter, ACISSpline& owner_)
    : ACISSplSur(&owner_), flags{false, false, false}, extraCurves(0, 5), sectionCurves(0, 5),
      sectionSurfaces(0, 5), sectionLaws(0, 5), sectionData(0, 5), sectionVectors(0, 5), sectionReals(0, 5) {
    // Files before version 202 have no such words; the flags then keep the false they were
    // constructed with.
    if (converter.version >= 202)
        for (int i = 0; i < 3; ++i)
            flags[i] = ReadWordPair(converter, kSkinFlagWords[i][0], kSkinFlagWords[i][1]);
    const std::int32_t sections = ReadCount(converter, kMinSectionText);
    if (sections > 0) {
        const auto room = std::uint32_t(sections);
        sectionData.SetCapacity(room, false);
        sectionVectors.SetCapacity(room, false);
        sectionReals.SetCapacity(room, false);
        sectionCurves.SetCapacity(room);
        sectionSurfaces.SetCapacity(room);
        if (converter.version >= 400) sectionLaws.SetCapacity(room);
        // Each pass adds to the lists in the order of the fields, so one index addresses a section
        // across them; laws join in from version 400 on. The stream is tested between sections,
        // not between fields, so the last section of a broken file may hold values from failed
        // reads.
        for (std::int32_t i = 0; i < sections && converter.dataStream->good(); ++i) {
            ACISSkinsurData data{};
            for (double& value : data.values) value = converter.ReadReal();
            sectionData.Add(data);
            sectionCurves.Add(ReadEmbeddedCurve(converter));
            sectionVectors.Add(converter.ReadVector());
            sectionSurfaces.Add(ReadEmbeddedSurface(converter));
            sectionReals.Add(converter.ReadReal());
            if (converter.version >= 400) sectionLaws.Add(ReadLaw(converter));
        }
        if (converter.version >= 400) {
            const std::int32_t extras = ReadCount(converter, kMinItemText);
            extraCurves.SetCapacity(std::uint32_t(extras));
            for (std::int32_t i = 0; i < extras && converter.dataStream->good(); ++i)
                extraCurves.Add(ReadEmbeddedCurve(converter));
        }
    }
    Read(converter);
    owner->pcurveFlag = 1;
}

void ACISSkinsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::skinsur);
}

void ACISSkinsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    if (sat.version >= 202)
        for (int i = 0; i < 3; ++i) sat.WriteWord(kSkinFlagWords[i][flags[i] ? 0 : 1]);
    WriteLineBreak(sat);
    WriteCount(sat, sectionCurves.count);
    // The curves decide how many sections are written. Where another list is shorter, zeros or a
    // null item take the place of its entry, so that the fields after it keep their position.
    // Sections read from a version 300 file, for example, have no laws and pass null for each when
    // written as version 400.
    for (std::uint32_t i = 0; i < sectionCurves.count; ++i) {
        const double* data = i < sectionData.count ? sectionData[i].values : nullptr;
        for (int k = 0; k < 3; ++k) sat.WriteReal(data ? data[k] : 0);
        sat.WriteReal(data ? data[3] : 0);
        WriteBareReal(sat, data ? data[4] : 0);
        WriteLineBreak(sat);
        WriteEmbeddedCurve(sat, sectionCurves[i], true);
        sat.WriteVector(i < sectionVectors.count ? sectionVectors[i] : MbVector3D());
        WriteEmbeddedSurface(sat, i < sectionSurfaces.count ? sectionSurfaces[i] : nullptr);
        sat.WriteReal(i < sectionReals.count ? sectionReals[i] : 0);
        if (sat.version < 400)
            WriteLineBreak(sat);
        else
            WriteLaw(sat, i < sectionLaws.count ? sectionLaws[i] : nullptr);
    }
    if (sat.version >= 400) {
        WriteCount(sat, extraCurves.count);
        for (std::uint32_t i = 0; i < extraCurves.count; ++i) WriteEmbeddedCurve(sat, extraCurves[i], true);
    }
    WriteFull(sat);
}

// ---------------------------------------------------------------------------------------------
// Net

ACISNetsur::ACISNetsur(ACISConverter& converter, ACISSpline& owner_)
    : ACISSplSur(&owner_), secondCurves(0, 5), firstCurves(0, 5), secondParameters(0, 5),
      firstParameters(0, 5), gridA(0, 25), gridB(0, 25) {
    const std::int32_t firstCount = ReadCount(converter, kMinNetEntryText);
    firstParameters.SetCapacity(std::uint32_t(firstCount), false);
    firstCurves.SetCapacity(std::uint32_t(firstCount));
    for (std::int32_t i = 0; i < firstCount && converter.dataStream->good(); ++i) {
        firstParameters.Add(converter.ReadReal());
        firstCurves.Add(ReadEmbeddedCurve(converter));
    }
    const std::int32_t secondCount = ReadCount(converter, kMinNetEntryText);
    secondParameters.SetCapacity(std::uint32_t(secondCount), false);
    secondCurves.SetCapacity(std::uint32_t(secondCount));
    for (std::int32_t i = 0; i < secondCount && converter.dataStream->good(); ++i) {
        secondParameters.Add(converter.ReadReal());
        secondCurves.Add(ReadEmbeddedCurve(converter));
    }
    // The grid has no count of its own: it holds one pair of values for each combination of a
    // first and a second curve, so 3 and 4 curves mean 12 pairs, or 24 reals.
    if (converter.dataStream->good() && firstCount > 0 && secondCount > 0) {
        // Checked again because each count may fit the rest of the file while their product does
        // not.
        if (!FitsInput(converter, firstCount, kMinGridText, secondCount)) {
            converter.dataStream->setstate(std::ios::failbit);
        } else {
            // The product is formed in 64 bits, since two 32-bit counts can overflow when
            // multiplied, and is then capped at what the unsigned cell count can hold.
            const auto cells =
                std::uint32_t(std::min<std::int64_t>(std::int64_t(firstCount) * secondCount, UINT32_MAX));
            gridA.SetCapacity(cells, false);
            gridB.SetCapacity(cells, false);
            for (std::uint32_t cell = 0; cell < cells && converter.dataStream->good(); ++cell) {
                gridA.Add(converter.ReadReal());
                gridB.Add(converter.ReadReal());
            }
        }
    }
    Read(converter);
    owner->pcurveFlag = 1;
}

void ACISNetsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::netsur);
}

void ACISNetsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // Both curve lists have the same layout: the count, then a parameter and a curve for each
    // entry. The curves give the count, and a missing parameter is written as 0.
    const auto writeEntries = [&sat](const SArray<double>& parameters, PArray<ACISCurveType>& curves) {
        WriteCount(sat, curves.count);
        for (std::uint32_t i = 0; i < curves.count; ++i) {
            WriteBareReal(sat, i < parameters.count ? parameters[i] : 0);
            WriteLineBreak(sat);
            WriteEmbeddedCurve(sat, curves[i]);
        }
    };
    writeEntries(firstParameters, firstCurves);
    writeEntries(secondParameters, secondCurves);
    // No count precedes the grid. A reader works it out from the two curve counts, so the arrays
    // must hold exactly their product of pairs for the record to read back.
    for (std::uint32_t cell = 0; cell < gridA.count && cell < gridB.count; ++cell) {
        sat.WriteReal(gridA[cell]);
        WriteBareReal(sat, gridB[cell]);
        WriteLineBreak(sat);
    }
    WriteFull(sat);
}

// ---------------------------------------------------------------------------------------------
// Law

ACISLawsur::ACISLawsur(ACISConverter& converter, ACISSpline& owner_)
    : ACISSplSur(&owner_), laws(0, 5), reals{0, 0, 0, 0} {
    // From version 500 on these reals are absent and keep the zeros of the initializer.
    if (converter.version < 500)
        for (double& value : reals) value = converter.ReadReal();
    surfaceLaw.reset(ReadLaw(converter));
    const std::int32_t count = ReadCount(converter, kMinItemText);
    laws.SetCapacity(std::uint32_t(count));
    for (std::int32_t i = 0; i < count && converter.dataStream->good(); ++i) laws.Add(ReadLaw(converter));
    // Reached after a failure above as well; the constructor signals that failure only through the
    // stream's state.
    Read(converter);
    owner->pcurveFlag = 1;
}

void ACISLawsur::WriteRecordName(GConverter& converter) {
    SAT(converter).WriteWord(ACISWord::lawsur);
}

void ACISLawsur::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    // The version tested is that of the file being written, so a record read from a version 500
    // file puts four zeros into an older one.
    if (sat.version < 500) {
        for (double value : reals) sat.WriteReal(value);
        WriteLineBreak(sat);
    }
    WriteLaw(sat, surfaceLaw.get());
    WriteCount(sat, laws.count);
    for (std::uint32_t i = 0; i < laws.count; ++i) WriteLaw(sat, laws[i]);
    WriteFull(sat);
}
