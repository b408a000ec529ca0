/*
 * Turns relative resource names into files under a shared, ordered list of root folders, then
 * reads them into memory. A load checks the path, searches the roots and reads in binary. Failure
 * at any of these steps yields an empty result, so callers cannot tell a missing file from an
 * empty one. Roots must be added before anything can be found.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {
std::vector<std::string>& rootList() {
    static std::vector<std::string> r;
    return r;
}
const char* const kExtensions[] = {"", ".xml", ".txt", ".wav", ".png", ".json", ".ttf"};
} // namespace

void Resources::addRoot(const std::string& dir) {
    // Duplicates are matched as exact text, so "data" and "data/" both stay.
    for (auto& r : rootList())
        if (r == dir)
            return;
    rootList().push_back(dir);
}
void Resources::clearRoots() { rootList().clear(); }
const std::vector<std::string>& Resources::roots() { return rootList(); }

bool Resources::isSafePath(std::string_view rel) {
    // Joining a path that starts with '/' would discard the root.
    if (rel.empty() || rel.front() == '/' || rel.front() == '\\' || rel.find('\0') != std::string_view::npos)
        return false;
    if (rel.find(':') != std::string_view::npos || rel.find('\\') != std::string_view::npos)
        return false;
    std::size_t pos = 0;
    // Only a whole ".." segment is refused: "a/../b" fails, "a..b" passes. With "a/", pos reaches
    // size() and the last segment is empty.
    while (pos <= rel.size()) {
        auto slash = rel.find('/', pos);
        auto part = rel.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        pos = slash + 1;
    }
    return true;
}

std::optional<std::string> Resources::resolve(std::string_view rel) {
    if (!isSafePath(rel))
        return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Root order outranks extension order: "x.xml" in the first root beats an exact "x" in the
    // second.
    for (auto& root : rootList()) {
        for (const char* ext : kExtensions) {
            fs::path p = fs::path(root) / (std::string(rel) + ext);
            // Passing ec keeps file system errors from throwing; they count as not found.
            if (fs::is_regular_file(p, ec))
                return p.string();
        }
    }
    return std::nullopt;
}

bool Resources::exists(std::string_view rel) { return resolve(rel).has_value(); }

namespace {
// The file behind a resource path, or nullopt with a warning.
std::optional<std::string> fileFor(std::string_view rel) {
    // resolve repeats this check; doing it here gives refused paths their own warning.
    if (!Resources::isSafePath(rel)) {
        Log::warning(str("Resources: refused path '", rel, "' (absolute or leaving the asset folder)"));
        return std::nullopt;
    }
    auto p = Resources::resolve(rel);
    if (!p)
        Log::warning(str("Resources: '", rel, "' not found under the asset folders"));
    return p;
}

// Up to `maxBytes` of a file, read straight into the container (no stream copies).
template <typename Container> Container readFile(const std::string& path, std::size_t maxBytes) {
    Container out;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return out;
    // Opened at the end, so the position is the size, or -1 on failure.
    const std::streamoff end = in.tellg();
    if (end <= 0)
        return out;
    out.resize(std::min(static_cast<std::size_t>(end), maxBytes));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Trims the buffer to the bytes actually read.
    out.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return out;
}
} // namespace

std::string Resources::loadText(std::string_view rel) {
    auto p = fileFor(rel);
    return p ? readFile<std::string>(*p, SIZE_MAX) : std::string();
}

std::vector<std::uint8_t> Resources::loadBytes(std::string_view rel, std::size_t maxBytes) {
    auto p = fileFor(rel);
    return p ? readFile<std::vector<std::uint8_t>>(*p, maxBytes) : std::vector<std::uint8_t>();
}

} // namespace engine
