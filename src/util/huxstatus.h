/*
 * Names the outcomes that HUX::fail() records and returns; success is 0, so a status can be tested
 * as a plain condition.
 */
#ifndef HUXSTATUS_H
#define HUXSTATUS_H

namespace HUX {

// Result of collection, storage and import operations.
enum Status {
    // The numbers are written out, so an entry added in between leaves the others as they are.
    NoErr = 0,
    UserAbort = 1,
    EOD = 2,
    CollReadOnly = 3,
    UnknownFileTypeErr = 4,
    NoSuchDirErr = 5,
    DirCreateErr = 6,
    FileOpenErr = 7,
    FileReadErr = 8,
    FileWriteErr = 9,
    FileErr = 10,
    CollOpenErr = 11,
    CollCreateErr = 12,
    CollDelErr = 13,
    CollCopyErr = 14,
    CollFormatUnsupported = 15,
    CollReadErr = 16,
    CollRenameErr = 17,
    CollWriteErr = 18,
    CollNotSorted = 19,
    ImportErr = 20,
    ImportProblems = 21,
    AnalyzeFileErr = 22,
    MacroErr = 23,
    VarNotFound = 24,
    PSPreambleNotFound = 25,
    StatIDOutOfRange = 26,
    InvalidStationData = 27,
    OutOfMemory = 28,
    BadParameter = 29,
    NotImplemented = 30
};

} // namespace HUX

#endif
