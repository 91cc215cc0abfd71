// A game file made of arbitrary bytes: opened through the record manager and
// read along every key, forwards and backwards. Whatever the bytes, every
// call returns a status; nothing may crash, read out of bounds or hang.
#include "fuzzfolder.h"

#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Enough steps to cross several pages of keys, few enough to stay fast.
constexpr int MaxSteps = 512;

void walk(gvt::RecordManager& rm, gvt::PositionBlock& pos, int key, int first, int next)
{
    std::vector<std::uint8_t> data(65536);
    std::vector<char> keyBuffer(256);
    int op = first;
    for (int step = 0; step < MaxSteps; ++step) {
        std::uint32_t length = static_cast<std::uint32_t>(data.size());
        const int st =
            rm.call(op, pos, data.data(), length, keyBuffer.data(), static_cast<int>(keyBuffer.size()), key);
        if (st != gvt::status::Ok)
            return;
        if (length > data.size())
            __builtin_trap(); // a fetch claimed more bytes than the buffer holds
        op = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    namespace fs = std::filesystem;
    const fs::path& folder = gvt::fuzz::scratchFolder();
    for (const char* leftover : {"FUZZ.DB-journal", "FUZZ.DB-wal", "FUZZ.DB-shm"}) {
        std::error_code ec;
        fs::remove(folder / leftover, ec);
    }
    gvt::fuzz::writeBytes(folder / "FUZZ.DB", bytes, size);

    gvt::RecordManager rm;
    rm.setBusyTimeout(0);
    gvt::PositionBlock pos;
    std::string path = (folder / "fuzz.dat").string();
    std::vector<char> keyBuffer(std::max<std::size_t>(256, path.size() + 1), 0);
    std::copy(path.begin(), path.end(), keyBuffer.begin());
    std::uint32_t length = 0;
    if (rm.call(gvt::op::Open, pos, nullptr, length, keyBuffer.data(), static_cast<int>(keyBuffer.size()),
                0) != gvt::status::Ok)
        return 0;

    gvt::FileInfo info;
    std::set<int> keys;
    if (rm.fileInfo(pos, info) == gvt::status::Ok)
        for (const auto& segment : info.segments)
            keys.insert(segment.number);
    // A key the file does not declare is asked for too: it must be refused.
    keys.insert(static_cast<int>(keys.size()));
    for (int key : keys) {
        walk(rm, pos, key, gvt::op::GetFirst, gvt::op::GetNext);
        walk(rm, pos, key, gvt::op::GetLast, gvt::op::GetPrevious);
    }
    rm.call(gvt::op::Close, pos, nullptr, length, keyBuffer.data(), static_cast<int>(keyBuffer.size()), 0);
    return 0;
}
