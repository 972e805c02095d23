#pragma once

#include <string>

// The conversion log of one import, kept where the user chose. The module names its log after the
// data file and replaces a file of that name; the host therefore hands the reader the input as
// seen from a private folder, where the log lands, and then puts the log where it may go: the
// file of --log, standard error for "-", or beside the input as IN.log (IN with its extension)
// unless a file of that name is not a conversion log, which is never replaced.
class ConversionLog {
public:
    // where: empty for beside the input, "-" for standard error, else the log's file name.
    ConversionLog(const char* command, const std::string& input, const std::string& where);
    ~ConversionLog();
    ConversionLog(const ConversionLog&) = delete;
    ConversionLog& operator=(const ConversionLog&) = delete;

    // The path to hand the reader.
    const std::string& ReaderPath() const { return readerPath_; }
    // After the reader: tells the user on standard error what the log holds, in English (the log
    // itself keeps the module's texts), and where it is kept. False when the reader wrote no log.
    bool Deliver();

private:
    bool Keep(const std::string& text, std::string& kept);
    // Where the module writes the log of the path it is handed.
    std::string WrittenName() const;

    std::string command_, input_, where_, folder_, readerPath_;
};

// The default place of the log of a data file: the data file's name with ".log" added.
std::string ConversionLogName(const std::string& dataPath);
