#include "engine/core/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <map>

namespace engine {
namespace {

class MemoryPrefs final : public PrefsBackend {
public:
    std::optional<PrefValue> get(std::string_view key) override {
        auto it = values_.find(key);
        if (it == values_.end())
            return std::nullopt;
        return it->second;
    }
    bool set(std::string_view key, const PrefValue& v) override {
        values_.insert_or_assign(std::string(key), v);
        return true;
    }
    bool remove(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end())
            values_.erase(it);
        return true;
    }
    bool removeAll() override {
        values_.clear();
        return true;
    }

private:
    std::map<std::string, PrefValue, std::less<>> values_;
};

std::unique_ptr<PrefsBackend>& current() {
    static std::unique_ptr<PrefsBackend> b = makeMemoryPrefs();
    return b;
}

// What the store could not take (a full disk, a file gone read-only): the game reads its own
// writes back for the rest of the run, while the file keeps its last saved values. An empty
// optional is a delete that did not reach the file.
struct Unsaved {
    std::map<std::string, std::optional<PrefValue>, std::less<>> values;
    bool allDeleted = false; // a failed deleteAll: what the file still holds reads as absent
};
Unsaved& unsaved() {
    static Unsaved u;
    return u;
}

std::optional<PrefValue> read(std::string_view key) {
    const Unsaved& u = unsaved();
    if (auto it = u.values.find(key); it != u.values.end())
        return it->second;
    if (u.allDeleted)
        return std::nullopt;
    return current()->get(key);
}

// Each key is reported once, at its first failure, so that a write made every frame logs once.
void keepUnsaved(std::string_view key, std::optional<PrefValue> v, const char* what) {
    auto& values = unsaved().values;
    auto it = values.find(key);
    if (it == values.end()) {
        Log::error(str("Prefs: could not ", what, " '", key, "'; the change holds for this run only"));
        values.emplace(std::string(key), std::move(v));
    } else {
        it->second = std::move(v);
    }
}

void traceSet(std::string_view key, const PrefValue& v) {
    if (!Trace::on())
        return;
    switch (v.index()) {
    case 0:
        Trace::emit("PrefSet", {{"key", Trace::v(key)}, {"kind", Trace::v("int")}, {"value", Trace::v(std::get<int>(v))}});
        break;
    case 1:
        Trace::emit("PrefSet",
                    {{"key", Trace::v(key)}, {"kind", Trace::v("float")}, {"value", Trace::v(std::get<float>(v))}});
        break;
    default:
        Trace::emit("PrefSet", {{"key", Trace::v(key)},
                                {"kind", Trace::v("string")},
                                {"value", Trace::v(std::get<std::string>(v))}});
        break;
    }
}

void write(std::string_view key, PrefValue v) {
    if (!current()->set(key, v))
        keepUnsaved(key, v, "save");
    else if (unsaved().allDeleted)
        unsaved().values.insert_or_assign(std::string(key), v);
    else if (auto it = unsaved().values.find(key); it != unsaved().values.end())
        unsaved().values.erase(it);
    traceSet(key, v);
}
} // namespace

std::unique_ptr<PrefsBackend> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

void Prefs::setBackend(std::unique_ptr<PrefsBackend> b) {
    current() = b ? std::move(b) : makeMemoryPrefs();
    unsaved() = Unsaved{};
}
PrefsBackend& Prefs::backend() { return *current(); }

int Prefs::getInt(std::string_view key, int def) {
    auto v = read(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}
float Prefs::getFloat(std::string_view key, float def) {
    auto v = read(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}
std::string Prefs::getString(std::string_view key, std::string_view def) {
    auto v = read(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(def);
}
void Prefs::setInt(std::string_view key, int v) { write(key, v); }
void Prefs::setFloat(std::string_view key, float v) { write(key, v); }
void Prefs::setString(std::string_view key, std::string_view v) { write(key, std::string(v)); }
bool Prefs::hasKey(std::string_view key) { return read(key).has_value(); }
void Prefs::deleteKey(std::string_view key) {
    if (!current()->remove(key))
        keepUnsaved(key, std::nullopt, "delete");
    else if (auto it = unsaved().values.find(key); it != unsaved().values.end())
        unsaved().values.erase(it);
}
void Prefs::deleteAll() {
    const bool ok = current()->removeAll();
    unsaved() = Unsaved{};
    if (!ok) {
        Log::error("Prefs: could not clear the store; it reads as empty for this run only");
        unsaved().allDeleted = true;
    }
}
int Prefs::addInt(std::string_view key, int delta) {
    const int v = getInt(key) + delta;
    setInt(key, v);
    return v;
}

} // namespace engine
