/*
 * Writes the records of all bodies in one breadth-first order although it creates and writes them
 * body by body. The text of each body goes to a buffer per level, with marks where a number
 * depends on the final order; when all bodies are done, FileIndices works out that order and
 * PutLevels copies the levels to the stream, replacing the marks. The numbering holds only if
 * bodies share no records, so Run gives up with a result of shared, before anything reaches the
 * file, when one refers to another's.
 */
#include "solidport/sat/ACISBodyWalk.h"

#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISNumbers.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace {

// Runs start small, since a deep model has many levels of a few records each, and grow to pieces
// large enough that a level of a large model is a few hundred of them.
constexpr std::size_t firstChunk = 4096;
// In bytes, 1048576; from 4096 it is reached after eight doublings.
constexpr std::size_t largestChunk = 1 << 20;

} // namespace

void ACISLevelText::SetLevel(std::size_t level) {
    if (levels_.size() <= level) levels_.resize(level + 1);
    // Taken anew after the resize, which may move the levels. Text and marks go through this
    // pointer, so a level has to be set before the first write.
    level_ = &levels_[level];
}

// Returns a chunk with at least n free bytes. When the last one has fewer, its tail stays unused
// and a chunk of twice its size is added, within the upper limit but not below n.
ACISLevelText::Chunk& ACISLevelText::Room(std::size_t n) {
    if (level_->empty() || level_->back().size - level_->back().used < n) {
        const std::size_t size =
            std::max(n, level_->empty() ? firstChunk : std::min(largestChunk, 2 * level_->back().size));
        // A plain new leaves the bytes unset, where make_unique would clear up to a megabyte that
        // is about to be overwritten.
        level_->push_back(Chunk{std::unique_ptr<char[]>(new char[size]), size, 0});
    }
    return level_->back();
}

void ACISLevelText::Append(const char* text, std::size_t count) {
    // PutLevels would take such a byte in ordinary text for the start of a mark, so its presence
    // is noted and Run refuses the result.
    if (std::memchr(text, markByte, count)) unwritable_ = true;
    while (count != 0) {
        // Text, unlike a mark, may be split. With 10 bytes free, a piece of 25 puts 10 here and 15
        // into the next chunk; asking for one byte makes each round advance.
        Chunk& chunk = Room(1);
        const std::size_t n = std::min(count, chunk.size - chunk.used);
        std::memcpy(chunk.data.get() + chunk.used, text, n);
        chunk.used += n;
        text += n;
        count -= n;
    }
}

// A mark never straddles two chunks, so that the text is read back chunk by chunk.
void ACISLevelText::PutMark(Mark mark, std::int32_t value) {
    Chunk& chunk = Room(markSize);
    char* at = chunk.data.get() + chunk.used;
    at[0] = markByte;
    at[1] = static_cast<char>(mark);
    // The value is copied as raw bytes, because the position need not be aligned for an integer.
    std::memcpy(at + 2, &value, sizeof value);
    chunk.used += markSize;
}

std::streamsize ACISLevelText::xsputn(const char* text, std::streamsize count) {
    if (count <= 0) return 0;
    Put(text, std::size_t(count));
    return count;
}

ACISLevelText::int_type ACISLevelText::overflow(int_type c) {
    // An end-of-file argument carries no character; anything other than eof must be returned to
    // report success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    Put(&ch, 1);
    return c;
}

// What is on the list at this moment counts as the bodies, so the walk has to be made after the
// bodies are added and before any other record is.
ACISBodyWalk::ACISBodyWalk(ACISConverter& converter)
    : converter_(converter), bodies_(std::int32_t(converter.records.count)) {}

void ACISBodyWalk::PutSubRecordRef(std::int32_t number) {
    // Numbers below firstSubRecord_ were given out for earlier bodies. If this body starts at 7, a
    // reference to 5 is shared and one to 8 is its own.
    if (number < firstSubRecord_) converter_.sharedFound = true;
    text_.PutMark(ACISLevelText::Mark::subRecordRef, number);
}

namespace {

// While it lives, what is written to the stream goes to another buffer; the stream's state stays.
class StreamRedirect {
public:
    StreamRedirect(std::ostream& stream, std::streambuf& to) : stream_(stream) {
        // Replacing the buffer clears the stream's state, so an earlier failure would be lost
        // unless it is saved and set again, here and in the destructor.
        const std::ios::iostate state = stream_.rdstate();
        file_ = stream_.rdbuf(&to);
        stream_.setstate(state);
    }
    ~StreamRedirect() {
        const std::ios::iostate state = stream_.rdstate();
        stream_.rdbuf(file_);
        stream_.setstate(state);
    }
    // A copy would put the old buffer back a second time.
    StreamRedirect(const StreamRedirect&) = delete;
    StreamRedirect& operator=(const StreamRedirect&) = delete;

private:
    std::ostream& stream_;
    std::streambuf* file_;
};

} // namespace

ACISBodyWalk::Result ACISBodyWalk::Run() {
    GConverter& converter = converter_;
    // Sub-record numbers start at 0 because they later serve as positions in fileSubRecord.
    converter.subRecordCounter = 0;
    levelSizes_.assign(1, bodies_);
    Result result = Result::written;
    {
        // The records write to the stream as always; their text goes to the levels meanwhile.
        const StreamRedirect redirect(*converter.dataStream, text_);
        for (std::int32_t body = 0; body < bodies_ && result == Result::written; ++body) {
            const bool walked = WalkBody(body);
            if (walked && !WriteBody(body))
                result = Result::cancelled;
            else if (!walked || converter.sharedFound || text_.Unwritable())
                result = Result::shared;
        }
    }
    converter.foreignFrom = converter.foreignTo = 0;
    converter.currentIndex = std::int32_t(converter.records.count);
    // Up to here the text is in the level buffers alone, so the file has received nothing from
    // this walk.
    if (result != Result::written) return result;

    const std::vector<std::int32_t> fileIndex = FileIndices();
    std::vector<std::int32_t> fileSubRecord(std::size_t(std::max(converter.subRecordCounter, 0)), -1);
    PutLevels(fileIndex, fileSubRecord);
    // The map still holds list indices, so they are translated to file indices. Values outside the
    // table stay as they are.
    converter.modelObjects.ChangeValues([&](std::int32_t value) {
        return value >= 0 && std::size_t(value) < fileIndex.size() ? fileIndex[std::size_t(value)] : value;
    });
    // Has to follow PutLevels, which fills fileSubRecord as it meets the sub-records.
    converter.fileObjects.ChangeValues([&](std::int32_t value) {
        return value >= 0 && std::size_t(value) < fileSubRecord.size() ? fileSubRecord[std::size_t(value)]
                                                                       : value;
    });
    return result;
}

bool ACISBodyWalk::WalkBody(std::int32_t body) {
    GConverter& converter = converter_;
    const auto start = std::int32_t(converter.records.count);
    // Map answers below the body's own records but above the bodies name an earlier body's records;
    // the bodies themselves are never answers (a solid is marked with 0).
    converter.foreignFrom = bodies_;
    // For the first body this range is empty, as its records begin right behind the bodies.
    converter.foreignTo = start;
    firstSubRecord_ = converter.subRecordCounter;
    converter.currentIndex = body;
    if (PseudoObj* record = converter.records[std::uint32_t(body)]) record->CreateFromModel(converter);
    levelStarts_.assign(1, start);
    auto levelEnd = std::int32_t(converter.records.count);
    // The list doubles as the queue: records append their children while the loop runs, so the
    // count is read afresh in each round.
    for (std::int32_t i = start; i < std::int32_t(converter.records.count); ++i) {
        // All of the previous level has been expanded here, so the present end of the list is the
        // end of this level. With two bodies, the first adds lump 2 and transform 3, the lump adds
        // shell 4 and the shell face 5, which gives the starts 2, 4 and 5.
        if (i == levelEnd) {
            levelStarts_.push_back(i);
            levelEnd = std::int32_t(converter.records.count);
        }
        converter.currentIndex = i;
        if (PseudoObj* record = converter.records[std::uint32_t(i)]) record->CreateFromModel(converter);
    }
    // Closes the last level, so that two neighbouring entries enclose the records of one. A body
    // that added nothing gives a count of 0 and no run.
    levelStarts_.push_back(std::int32_t(converter.records.count));
    for (std::size_t level = 1; level < levelStarts_.size(); ++level) {
        const std::int32_t count = levelStarts_[level] - levelStarts_[level - 1];
        if (count == 0) continue;
        runs_.push_back(LevelRun{level, levelStarts_[level - 1], count});
        if (levelSizes_.size() <= level) levelSizes_.resize(level + 1, 0);
        // The sizes add up over all bodies; FileIndices derives the start of each level from them.
        levelSizes_[level] += count;
    }
    return !converter.sharedFound;
}

bool ACISBodyWalk::WriteRecord(std::int32_t index) {
    GConverter& converter = converter_;
    converter.currentIndex = index;
    converter.BeginRecord();
    // A null entry still gets its BeginRecord and EndRecord, as it has an index in FileIndices
    // too.
    if (PseudoObj* record = converter.records[std::uint32_t(index)]) {
        record->WriteRecordName(converter);
        record->WriteRecordData(converter);
    }
    converter.EndRecord();
    // A false answer travels up through WriteBody and makes Run return cancelled.
    return converter.StepProgress(written_++);
}

bool ACISBodyWalk::WriteBody(std::int32_t body) {
    text_.SetLevel(0);
    if (!WriteRecord(body)) return false;
    for (std::size_t level = 1; level < levelStarts_.size(); ++level) {
        text_.SetLevel(level);
        // Within a level the records go out in list order, the order in which FileIndices numbers
        // them.
        for (std::int32_t i = levelStarts_[level - 1]; i < levelStarts_[level]; ++i)
            if (!WriteRecord(i)) return false;
    }
    return true;
}

std::vector<std::int32_t> ACISBodyWalk::FileIndices() const {
    std::vector<std::int32_t> fileIndex(converter_.records.count);
    // First free file index per level. With level sizes 2, 4 and 2 these are 0, 2 and 6; if each
    // body has two records on level 1, the first gets 2 and 3, the second 4 and 5.
    std::vector<std::int64_t> next(levelSizes_.size(), 0);
    for (std::size_t level = 1; level < levelSizes_.size(); ++level)
        next[level] = next[level - 1] + levelSizes_[level - 1];
    for (std::int32_t body = 0; body < bodies_; ++body) fileIndex[std::size_t(body)] = body;
    // The runs were stored body by body, the same order in which the text was added to each level.
    for (const LevelRun& run : runs_) {
        auto at = std::int32_t(next[run.level]);
        for (std::int32_t i = 0; i < run.count; ++i) fileIndex[std::size_t(run.first + i)] = at + i;
        next[run.level] += run.count;
    }
    return fileIndex;
}

void ACISBodyWalk::PutLevels(const std::vector<std::int32_t>& fileIndex,
                             std::vector<std::int32_t>& fileSubRecord) {
    std::streambuf& out = *converter_.dataStream->rdbuf();
    std::int32_t record = 0;
    std::int32_t subRecord = 0;
    const auto putNumber = [&](std::int64_t value) {
        char number[kNumberTextSize];
        const std::size_t n = FormatInteger(value, number);
        for (std::size_t i = 0; i < n; ++i) out.sputc(number[i]);
        out.sputc(' ');
    };
    const auto mapped = [](const std::vector<std::int32_t>& to, std::int32_t value) {
        // A value outside the table passes through, so a pointer of -1 comes out as $-1.
        return value >= 0 && std::size_t(value) < to.size() ? to[std::size_t(value)] : value;
    };
    for (std::size_t level = 0; level < text_.Levels(); ++level)
        for (const ACISLevelText::Chunk& chunk : text_.Level(level)) {
            const char* at = chunk.data.get();
            const char* const end = at + chunk.used;
            while (at < end) {
                // The search covers one chunk at a time, which works because PutMark keeps a mark
                // within a chunk.
                const auto* mark =
                    static_cast<const char*>(std::memchr(at, ACISLevelText::markByte, end - at));
                out.sputn(at, (mark ? mark : end) - at);
                if (!mark) break;
                std::int32_t value;
                std::memcpy(&value, mark + 2, sizeof value);
                switch (static_cast<ACISLevelText::Mark>(mark[1])) {
                case ACISLevelText::Mark::record:
                    out.sputc('-');
                    // Counts the records in output order, which agrees with fileIndex, so pointers
                    // and record numbers match.
                    putNumber(record++);
                    break;
                case ACISLevelText::Mark::pointer:
                    out.sputc('$');
                    putNumber(mapped(fileIndex, value));
                    break;
                case ACISLevelText::Mark::subRecord:
                    // Prints nothing itself, but notes the number the sub-record has in the file.
                    // Levels keep the order of writing within a body, so a sub-record written
                    // before its reference has its number by the time the reference is met.
                    if (value >= 0 && std::size_t(value) < fileSubRecord.size())
                        fileSubRecord[std::size_t(value)] = subRecord;
                    ++subRecord;
                    break;
                case ACISLevelText::Mark::subRecordRef:
                    putNumber(mapped(fileSubRecord, value));
                    break;
                }
                // Skips the whole mark, so a value byte that happens to equal markByte is not
                // taken for another one.
                at = mark + ACISLevelText::markSize;
            }
        }
}
