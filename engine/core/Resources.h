#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Loads files under the asset folders by relative path ("Teams/Brazil", "Sound/shoot").
/// Several roots are searched in order (the source assets, then generated ones). A path that is
/// absolute or climbs out with ".." is refused with a warning. A name without an extension also
/// matches the first file "<name>.<ext>" (".xml", ".txt", ".wav", ".png", ".json").
class Resources {
public:
    static void addRoot(const std::string& dir);
    static void clearRoots();
    static const std::vector<std::string>& roots();

    /// Full path of a resource, or nullopt (no warning) when it does not exist or is refused.
    static std::optional<std::string> resolve(std::string_view relPath);
    /// Text of a resource; empty and a warning when missing.
    static std::string loadText(std::string_view relPath);
    /// Bytes of a resource, at most `maxBytes` from its start (a header); empty and a warning
    /// when missing.
    static std::vector<std::uint8_t> loadBytes(std::string_view relPath, std::size_t maxBytes = SIZE_MAX);
    static bool exists(std::string_view relPath);
    /// True when the path is relative and stays inside the roots.
    static bool isSafePath(std::string_view relPath);
};

} // namespace engine
