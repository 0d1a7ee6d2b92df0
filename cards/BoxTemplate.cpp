#include "cards/BoxTemplate.h"

namespace tavrin {

namespace bt {

namespace {
const Json* field(const Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}
} // namespace

std::optional<double> get(const Json& object, Number key) {
    const Json* v = field(object, key.name);
    if (!v || !v->is_number()) return std::nullopt;
    double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<bool> get(const Json& object, Flag key) {
    const Json* v = field(object, key.name);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::string> get(const Json& object, Text key) {
    const Json* v = field(object, key.name);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<Json> get(const Json& object, List key) {
    const Json* v = field(object, key.name);
    if (!v || !v->is_array()) return std::nullopt;
    return *v;
}

bool isSet(const Json& object, Flag key) { return get(object, key).value_or(false); }

} // namespace bt

BoxTemplate::BoxTemplate(Json fields) : fields_(fields.is_object() ? std::move(fields) : Json::object()) {}

void BoxTemplate::set(bt::Number key, double value) {
    if (std::isfinite(value)) fields_[key.name] = value;
    else fields_.erase(key.name);
}

void BoxTemplate::set(bt::Text key, const char* value) {
    if (value) fields_[key.name] = std::string(value);
    else fields_.erase(key.name);
}

void BoxTemplate::set(bt::List key, Json list) {
    if (list.is_array()) fields_[key.name] = std::move(list);
    else fields_.erase(key.name);
}

const Json& BoxTemplate::raw(const char* name) const {
    static const Json kNull;
    auto it = fields_.find(name);
    return it == fields_.end() ? kNull : *it;
}

} // namespace tavrin
