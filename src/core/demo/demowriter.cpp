/*
 * Writes one game file as a single transaction on the record manager. The constructor creates and
 * opens the file and begins the batch, insert adds rows of the fixed record length, and finish
 * commits and closes. The m_open flag ties these together: while it is set, the destructor still
 * has a batch to roll back and a file to close. A status other than Ok ends in an exception,
 * except in the destructor.
 */
#include "core/demo/demowriter.h"

#include "core/demo/demoerror.h"
#include "core/game/gamefilekeys.h"
#include "core/storage/status.h"

#include <filesystem>

namespace gvt {

namespace {

// The path as the record manager takes it: its bytes and a NUL.
std::vector<std::uint8_t> pathBuffer(const std::string& path)
{
    std::vector<std::uint8_t> bytes(path.begin(), path.end());
    bytes.push_back(0);
    return bytes;
}

} // namespace

DemoFileWriter::DemoFileWriter(RecordManager& manager, std::string path, FileId file)
    : m_manager(manager), m_path(std::move(path)), m_file(file), m_recordLength(gameFileRecordLength(file)),
      m_keyBuffer(256, 0)
{
    // The path parameter was moved from in the initializer list, so only m_path may be used from
    // here on.
    int status = createGameFile(m_manager, m_path, file);
    if (status != status::Ok)
        fail("create", status);
    std::vector<std::uint8_t> name = pathBuffer(m_path);
    std::uint32_t none = 0;
    status = m_manager.call(op::Open, m_pos, nullptr, none, name.data(), static_cast<int>(name.size()), 0);
    if (status != status::Ok)
        fail("open", status);
    m_open = true;
    status = m_manager.beginBatch(m_pos);
    if (status != status::Ok)
        fail("start writing", status);
}

DemoFileWriter::~DemoFileWriter()
{
    if (!m_open)
        return;
    // Both statuses are ignored, because an exception leaving a destructor would end the program.
    m_manager.rollbackBatch(m_pos);
    std::uint32_t none = 0;
    m_manager.call(op::Close, m_pos, nullptr, none, m_keyBuffer.data(), static_cast<int>(m_keyBuffer.size()),
                   0);
}

void DemoFileWriter::insert(const std::vector<std::uint8_t>& row)
{
    std::vector<std::uint8_t> data(row);
    data.resize(static_cast<std::size_t>(m_recordLength), 0);
    // Applied after the resize, so it works on a row of full length, and on the copy, so the
    // caller's row stays unchanged.
    if (m_legacy)
        m_legacy->apply(data);
    auto length = static_cast<std::uint32_t>(m_recordLength);
    const int status = m_manager.call(op::Insert, m_pos, data.data(), length, m_keyBuffer.data(),
                                      static_cast<int>(m_keyBuffer.size()), 0);
    if (status != status::Ok)
        fail("insert a record into", status);
    ++m_count;
}

void DemoFileWriter::finish()
{
    int status = m_manager.commitBatch(m_pos);
    if (status != status::Ok)
        fail("save", status);
    // Cleared between commit and close: a failed commit leaves the rollback to the destructor,
    // while a failed close is not followed by a second one.
    m_open = false;
    std::uint32_t none = 0;
    status = m_manager.call(op::Close, m_pos, nullptr, none, m_keyBuffer.data(),
                            static_cast<int>(m_keyBuffer.size()), 0);
    if (status != status::Ok)
        fail("close", status);
}

void DemoFileWriter::fail(const char* what, int status) const
{
    throw DemoError("Could not " + std::string(what) + " " +
                    std::filesystem::path(m_path).filename().string() + ": " + statusText(status) +
                    " (status " + std::to_string(status) + ")");
}

} // namespace gvt
