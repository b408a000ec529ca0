/*
 * Turns a relative resource name into a file under a process-wide list of root folders and reads
 * it whole. Text and byte loading share one path: check the name, resolve it to the first match,
 * read that file. Roots must be added before a lookup, since with an empty list nothing resolves.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine {
namespace {
std::vector<std::string>& rootList() {
    static std::vector<std::string> r;
    return r;
}
// Tried in this order within a root: the empty entry comes first so that an exact name wins over
// one with an added extension.
const char* const kExtensions[] = {"", ".xml", ".txt", ".wav", ".png", ".json", ".ttf"};
} // namespace

void Resources::addRoot(const std::string& dir) {
    for (auto& r : rootList())
        if (r == dir)
            return;
    rootList().push_back(dir);
}
void Resources::clearRoots() { rootList().clear(); }
const std::vector<std::string>& Resources::roots() { return rootList(); }

bool Resources::isSafePath(std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.front() == '\\' || rel.find('\0') != std::string_view::npos)
        return false;
    if (rel.find(':') != std::string_view::npos || rel.find('\\') != std::string_view::npos)
        return false;
    std::size_t pos = 0;
    while (pos <= rel.size()) {
        auto slash = rel.find('/', pos);
        // Whole parts are compared, so "a/../b" is refused at its second part while "a..b" passes.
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
    // With an error code, a candidate that cannot be examined counts as no match instead of
    // throwing.
    std::error_code ec;
    // Roots are the outer loop, so a match by extension in an earlier root beats an exact name in
    // a later one.
    for (auto& root : rootList()) {
        for (const char* ext : kExtensions) {
            fs::path p = fs::path(root) / (std::string(rel) + ext);
            if (fs::is_regular_file(p, ec))
                return p.string();
        }
    }
    return std::nullopt;
}

bool Resources::exists(std::string_view rel) { return resolve(rel).has_value(); }

std::string Resources::loadText(std::string_view rel) {
    // resolve() would refuse the path too, but silently; checking here gives a refused path its
    // own warning.
    if (!isSafePath(rel)) {
        Log::warning(str("Resources: refused path '", rel, "' (absolute or leaving the asset folder)"));
        return {};
    }
    auto p = resolve(rel);
    if (!p) {
        Log::warning(str("Resources: '", rel, "' not found under the asset folders"));
        return {};
    }
    std::ifstream in(*p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::uint8_t> Resources::loadBytes(std::string_view rel) {
    const std::string t = loadText(rel);
    return std::vector<std::uint8_t>(t.begin(), t.end());
}

} // namespace engine
