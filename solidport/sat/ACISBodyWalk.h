#pragma once

#include <cstdint>
#include <memory>
#include <streambuf>
#include <vector>

class ACISConverter;

// Text of records waiting for their place in the file, one run per level of the walk. Numbers that
// only the whole walk decides (record indices, sub-record numbers) stand in the text as marks: a
// mark byte, its kind and a 32-bit value, put out later as the number. Text that holds the mark
// byte itself cannot be told from a mark, and is reported as unwritable.
class ACISLevelText : public std::streambuf {
public:
    // A record's start ("-" and its index), a pointer ("$" and an index), the start of an inline
    // sub-record (nothing), a reference to one (its number).
    enum class Mark : char { record = 1, pointer, subRecord, subRecordRef };
    static constexpr char markByte = '\x01';
    static constexpr std::size_t markSize = 6;

    ACISLevelText() { SetLevel(0); }
    ACISLevelText(const ACISLevelText&) = delete;
    ACISLevelText& operator=(const ACISLevelText&) = delete;

    // The run that the following text goes to.
    void SetLevel(std::size_t level);
    // Text of a record; the copy looks for the mark byte on its way.
    void Put(const char* text, std::size_t count) {
        Chunk* chunk = level_->empty() ? nullptr : &level_->back();
        if (!chunk || chunk->size - chunk->used < count) {
            Append(text, count);
            return;
        }
        char* to = chunk->data.get() + chunk->used;
        bool marked = false;
        for (std::size_t i = 0; i < count; ++i) {
            to[i] = text[i];
            marked |= text[i] == markByte;
        }
        chunk->used += count;
        unwritable_ |= marked;
    }
    void PutMark(Mark mark, std::int32_t value);
    std::size_t Levels() const { return levels_.size(); }
    // The text put out contained the mark byte.
    bool Unwritable() const { return unwritable_; }

    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    const std::vector<Chunk>& Level(std::size_t level) const { return levels_[level]; }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    // The current run's last chunk with room for at least n bytes.
    Chunk& Room(std::size_t n);
    // Text of any length, over as many chunks as it needs.
    void Append(const char* text, std::size_t count);

    std::vector<std::vector<Chunk>> levels_;
    std::vector<Chunk>* level_ = nullptr;
    bool unwritable_ = false;
};

// Export of several bodies, each walked alone while its kernel objects and records are fresh. The
// list order of the plain walk is breadth first over the whole model: all bodies, then all that
// they make, and so on; so by induction its order is (level, body, order within the body's level),
// as long as no two bodies share a kernel object, and a body walked alone makes the same records
// in the same order. Each body's records are written at once into the text of their levels, with
// marks for the numbers; once every body is walked, the levels go to the file in order and the
// marks become the numbers of the plain walk. A body that meets a kernel object of an earlier one
// (an answer of the model-object map or a sub-record of an earlier body) ends the walk, and the
// caller walks again in list order.
class ACISBodyWalk {
public:
    enum class Result { written, cancelled, shared };

    explicit ACISBodyWalk(ACISConverter& converter);
    ACISBodyWalk(const ACISBodyWalk&) = delete;
    ACISBodyWalk& operator=(const ACISBodyWalk&) = delete;

    // Walks the bodies at the head of the record list and writes all records to the data stream.
    // The maps answer as after the plain walk. With shared, nothing reached the data stream.
    Result Run();

    ACISLevelText& Text() { return text_; }
    // While a record is written: numbers that the whole walk decides.
    void PutRecordStart() { text_.PutMark(ACISLevelText::Mark::record, 0); }
    void PutPointer(std::int32_t index) { text_.PutMark(ACISLevelText::Mark::pointer, index); }
    void PutSubRecord(std::int32_t number) { text_.PutMark(ACISLevelText::Mark::subRecord, number); }
    // A reference to a sub-record that an earlier body wrote ends the walk.
    void PutSubRecordRef(std::int32_t number);

private:
    // Walks one body; false when it met a kernel object of an earlier body.
    bool WalkBody(std::int32_t body);
    // Writes the records of the body just walked into the text of their levels; false on a cancel.
    bool WriteBody(std::int32_t body);
    bool WriteRecord(std::int32_t index);
    // Index in the file of every record, by its place in the list.
    std::vector<std::int32_t> FileIndices() const;
    void PutLevels(const std::vector<std::int32_t>& fileIndex, std::vector<std::int32_t>& fileSubRecord);

    // The records of one body on one level: a piece of the list.
    struct LevelRun {
        std::size_t level;
        std::int32_t first;
        std::int32_t count;
    };

    ACISConverter& converter_;
    ACISLevelText text_;
    std::int32_t bodies_;
    // The first record of each level of the body just walked, then the end of its last level.
    std::vector<std::int32_t> levelStarts_;
    // The levels of every body in list order, and the records of each level.
    std::vector<LevelRun> runs_;
    std::vector<std::int64_t> levelSizes_;
    std::int32_t firstSubRecord_ = 0;
    std::int32_t written_ = 0;
};
