#pragma once

#include <string>

namespace gvt {

// Record manager operation codes.
namespace op {
constexpr int Open = 0;
constexpr int Close = 1;
constexpr int Insert = 2;
constexpr int Update = 3;
constexpr int Delete = 4;
constexpr int GetEqual = 5;
constexpr int GetNext = 6;
constexpr int GetPrevious = 7;
constexpr int GetFirst = 12;
constexpr int GetLast = 13;
constexpr int Create = 14;
constexpr int Stop = 25;
} // namespace op

// Record manager status codes the program tests for by value.
namespace status {
constexpr int Ok = 0;
constexpr int InvalidOperation = 1;
constexpr int IoError = 2;
constexpr int FileNotOpen = 3;
constexpr int KeyNotFound = 4;
constexpr int DuplicateKey = 5;
constexpr int NoCurrentRecord = 8;
constexpr int EndOfFile = 9;
constexpr int NonModifiableKey = 10;
constexpr int InvalidLocation = 11;
constexpr int FileNotFound = 12;
constexpr int DiskFull = 18;
constexpr int KeyBufferTooShort = 21;
constexpr int DataBufferTooShort = 22;
constexpr int CreateError = 25;
constexpr int NumberOfKeys = 26;
constexpr int InvalidKeyPosition = 27;
constexpr int InvalidRecordLength = 28;
constexpr int BadKeyLength = 29;
constexpr int NotAGameFile = 30;
constexpr int AccessDenied = 46;
constexpr int FileInUse = 85;
} // namespace status

// The words a status stands for, as shown after a message prefix.
std::string statusText(int status);

// "BOPEN", "BGETFIRST", ...; empty for operations without a message name.
std::string operationName(int operation);

} // namespace gvt
