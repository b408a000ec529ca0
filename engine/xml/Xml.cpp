#include "engine/xml/Xml.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <pugixml.hpp>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::string trimmed(std::string_view s) {
    const char *ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos)
        return {};
    auto e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

// pugixml lets a repeated attribute through; XML forbids it and a team file with two values for
// one field is broken, not ambiguous.
XmlNode copyTree(const pugi::xml_node &src, std::string &problem) {
    XmlNode out(src.name());
    for (const auto &a : src.attributes()) {
        if (problem.empty() && out.attribute(a.name()))
            problem = str("duplicate attribute '", a.name(), "' on <", src.name(), ">");
        out.mutableAttributes().push_back({a.name(), a.value()});
    }
    std::string text;
    for (const auto &c : src.children()) {
        switch (c.type()) {
        case pugi::node_element: out.mutableChildren().push_back(copyTree(c, problem)); break;
        case pugi::node_pcdata:
        case pugi::node_cdata: text += c.value(); break;
        default: break;
        }
    }
    out.setText(trimmed(text));
    return out;
}

// Depth of the deepest element under `root`, found without recursion (a file decides how deep
// it nests; the stack must not); stops counting once past `limit`.
int depthOf(const pugi::xml_node &root, int limit) {
    int deepest = 0;
    std::vector<std::pair<pugi::xml_node, int>> todo{{root, 1}};
    while (!todo.empty()) {
        auto [n, d] = todo.back();
        todo.pop_back();
        deepest = std::max(deepest, d);
        if (deepest > limit)
            break;
        for (const auto &c : n.children())
            if (c.type() == pugi::node_element)
                todo.emplace_back(c, d + 1);
    }
    return deepest;
}

} // namespace

std::optional<std::string> XmlNode::attribute(std::string_view n) const {
    for (const auto &a : attributes_)
        if (a.name == n)
            return a.value;
    return std::nullopt;
}

std::string XmlNode::attributeOr(std::string_view n, std::string_view fallback) const {
    auto v = attribute(n);
    return v ? *v : std::string(fallback);
}

std::vector<const XmlNode *> XmlNode::children(std::string_view n) const {
    std::vector<const XmlNode *> out;
    for (const auto &c : children_)
        if (c.name() == n)
            out.push_back(&c);
    return out;
}

const XmlNode *XmlNode::child(std::string_view n) const {
    for (const auto &c : children_)
        if (c.name() == n)
            return &c;
    return nullptr;
}

std::optional<std::string> XmlNode::childText(std::string_view n) const {
    const XmlNode *c = child(n);
    if (!c)
        return std::nullopt;
    return c->text();
}

std::optional<XmlDocument> XmlDocument::parse(std::string_view text, std::string *error) {
    pugi::xml_document doc;
    // Read as a fragment so that text or a second element beside the root stays visible and is
    // refused below instead of being dropped without a word.
    const unsigned options = pugi::parse_default | pugi::parse_fragment;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!r) {
        if (error)
            *error = str(r.description(), " at byte ", r.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        if (error)
            *error = "no root element";
        return std::nullopt;
    }
    int elements = 0;
    for (const auto &c : doc.children()) {
        if (c.type() == pugi::node_element)
            ++elements;
        else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            if (error)
                *error = str("text outside the root element at byte ", c.offset_debug());
            return std::nullopt;
        }
    }
    if (elements > 1) {
        if (error)
            *error = "more than one root element";
        return std::nullopt;
    }
    // The copy below and the tree it builds go as deep as the file nests.
    if (depthOf(root, kMaxDepth) > kMaxDepth) {
        if (error)
            *error = str("elements nested deeper than ", kMaxDepth, " levels");
        return std::nullopt;
    }
    std::string problem;
    XmlDocument out;
    out.root_ = copyTree(root, problem);
    if (!problem.empty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return out;
}

std::optional<XmlDocument> XmlDocument::load(std::string_view resourcePath, std::string *error) {
    auto full = Resources::resolve(resourcePath);
    if (!full) {
        if (error)
            *error = str("resource '", resourcePath, "' not found");
        return std::nullopt;
    }
    auto bytes = Resources::loadBytes(resourcePath);
    std::string why;
    auto doc = parse(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), &why);
    if (!doc && error)
        *error = str(resourcePath, ": ", why);
    return doc;
}

} // namespace engine
