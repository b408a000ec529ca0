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
        Log::error(str("Prefs: could not save '", key, "'; the value is kept for this run only"));
    traceSet(key, v);
}
} // namespace

std::unique_ptr<PrefsBackend> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

void Prefs::setBackend(std::unique_ptr<PrefsBackend> b) { current() = b ? std::move(b) : makeMemoryPrefs(); }
PrefsBackend& Prefs::backend() { return *current(); }

int Prefs::getInt(std::string_view key, int def) {
    auto v = current()->get(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}
float Prefs::getFloat(std::string_view key, float def) {
    auto v = current()->get(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : def;
}
std::string Prefs::getString(std::string_view key, std::string_view def) {
    auto v = current()->get(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(def);
}
void Prefs::setInt(std::string_view key, int v) { write(key, v); }
void Prefs::setFloat(std::string_view key, float v) { write(key, v); }
void Prefs::setString(std::string_view key, std::string_view v) { write(key, std::string(v)); }
bool Prefs::hasKey(std::string_view key) { return current()->get(key).has_value(); }
void Prefs::deleteKey(std::string_view key) {
    if (!current()->remove(key))
        Log::error(str("Prefs: could not delete '", key, "'"));
}
void Prefs::deleteAll() {
    if (!current()->removeAll())
        Log::error("Prefs: could not clear the store");
}
int Prefs::addInt(std::string_view key, int delta) {
    const int v = getInt(key) + delta;
    setInt(key, v);
    return v;
}

} // namespace engine
