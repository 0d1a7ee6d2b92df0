#pragma once
// The parameter bag a go-to hands to a screen's create and show phases.
//
// Plain data (texts, numbers, flags, lists) lives in `data`, a JSON object,
// so it can be logged and compared; anything that is not data (a node, a
// table of records, a callback) lives in `objects` as std::any. Getters never
// throw: a missing key or one of another type gives the fallback.

#include <nlohmann/json.hpp>

#include <any>
#include <map>
#include <string>
#include <utility>

namespace tav::screens {

class Params {
public:
    Params() = default;
    Params(nlohmann::json d) : data(d.is_object() ? std::move(d) : nlohmann::json::object()) {}

    nlohmann::json data = nlohmann::json::object();
    std::map<std::string, std::any> objects;

    Params& set(const std::string& key, nlohmann::json value) {
        data[key] = std::move(value);
        return *this;
    }
    Params& setObject(const std::string& key, std::any value) {
        objects[key] = std::move(value);
        return *this;
    }

    bool has(const std::string& key) const { return data.contains(key) || objects.count(key) > 0; }
    bool empty() const { return data.empty() && objects.empty(); }

    std::string getString(const std::string& key, const std::string& fallback = "") const {
        auto it = data.find(key);
        return it != data.end() && it->is_string() ? it->get<std::string>() : fallback;
    }
    double getNumber(const std::string& key, double fallback = 0) const {
        auto it = data.find(key);
        return it != data.end() && it->is_number() ? it->get<double>() : fallback;
    }
    bool getBool(const std::string& key, bool fallback = false) const {
        auto it = data.find(key);
        return it != data.end() && it->is_boolean() ? it->get<bool>() : fallback;
    }
    const nlohmann::json& getJson(const std::string& key) const {
        static const nlohmann::json null;
        auto it = data.find(key);
        return it != data.end() ? *it : null;
    }
    // The object stored under key when it holds exactly a T, else nullptr.
    template <class T>
    const T* getObject(const std::string& key) const {
        auto it = objects.find(key);
        return it == objects.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

} // namespace tav::screens
