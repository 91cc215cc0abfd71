/*
 * Checks one game's files on disk and returns its findings as text. Each path is built from the
 * folder, the call letters and the kind's suffix, then mapped to the storage file that stands for
 * it. A missing or irregular file ends the checks for that kind only, and the loop goes on to the
 * next. What the storage check learns of the record length and keys is then held against the
 * kind's own layout.
 */
#include "core/game/gamecheck.h"

#include "core/legacy/legacyconvert.h"

#include "core/game/datfile.h"
#include "core/game/gamefilekeys.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"
#include "core/storage/storagecheck.h"

#include <filesystem>

namespace gvt {

std::vector<std::string> deepCheckGame(Settings& settings)
{
    return deepCheckGame(settings.read("Settings", "WGPath"), settings.read("Settings", "DatCallLetters"));
}

std::vector<std::string> deepCheckGame(const std::string& gamePath, const std::string& callLetters)
{
    std::string letters = callLetters;
    // Exactly two characters go into the names: "A" becomes "A " and "ABC" becomes "AB".
    letters.resize(2, ' ');
    std::vector<std::string> lines;
    for (char c : letters) {
        // As a signed char, a byte above 127 would be negative and pass for a control character.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == '.' || u < 32 || u == 127) {
            lines.push_back("call letters \"" + letters +
                            "\": they would name files outside the game folder");
            return lines;
        }
    }
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        // Nothing is put between folder and name, so gamePath must end in a separator.
        const std::string path = gamePath + "w" + letters + fileDef(id).suffix;
        bool exists = false;
        const std::string db = RecordManager::storagePath(path, &exists);
        if (!exists) {
            lines.push_back(db + ": the file is missing");
            continue;
        }
        std::error_code ec;
        if (!std::filesystem::is_regular_file(db, ec)) {
            lines.push_back(db + ": not a regular file");
            continue;
        }
        if (const std::string warning = newerLegacyWarning(path); !warning.empty())
            lines.push_back(warning);
        StorageFacts facts;
        for (const StorageProblem& p : checkStorageFile(db, &facts))
            lines.push_back(
                db + ": " +
                (p.position >= 0 ? "record at position " + std::to_string(p.position) + ": " : "") + p.text);
        if (facts.layoutRead) {
            const std::string problem =
                gameFileLayoutProblem(id, facts.recordLength, facts.variableLength, facts.segments);
            if (!problem.empty())
                lines.push_back(db + ": " + problem);
        }
    }
    return lines;
}

} // namespace gvt
