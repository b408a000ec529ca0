#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One attribute of an element.
struct XmlAttribute {
    std::string name;
    std::string value;
};

/// A read-only element of a parsed document: name, attributes in document order, child elements
/// in document order, and its text. Comments and processing instructions are dropped.
class XmlNode {
public:
    const std::string &name() const { return name_; }
    /// The attribute's value, or nullopt when the element has none by that name.
    std::optional<std::string> attribute(std::string_view name) const;
    /// The attribute's value, or `fallback`.
    std::string attributeOr(std::string_view name, std::string_view fallback) const;
    const std::vector<XmlAttribute> &attributes() const { return attributes_; }
    /// Every child element.
    const std::vector<XmlNode> &children() const { return children_; }
    /// The child elements with this name, in document order.
    std::vector<const XmlNode *> children(std::string_view name) const;
    /// The first child element with this name, or nullptr.
    const XmlNode *child(std::string_view name) const;
    /// The element's own text: its text and CDATA children joined, without the children's text,
    /// whitespace at both ends trimmed.
    const std::string &text() const { return text_; }
    /// Text of the first child with this name, or nullopt when there is no such child.
    std::optional<std::string> childText(std::string_view name) const;

    // Building (the parser uses these).
    explicit XmlNode(std::string name = {}) : name_(std::move(name)) {}
    std::vector<XmlAttribute> &mutableAttributes() { return attributes_; }
    std::vector<XmlNode> &mutableChildren() { return children_; }
    void setText(std::string t) { text_ = std::move(t); }

private:
    std::string name_;
    std::vector<XmlAttribute> attributes_;
    std::vector<XmlNode> children_;
    std::string text_;
};

/// A parsed XML document (team files, settings). The tree is a copy: nothing refers back to the
/// text after parsing.
class XmlDocument {
public:
    /// Deepest nesting of elements a document may have (team files need three levels); deeper
    /// documents are refused as malformed.
    static constexpr int kMaxDepth = 64;

    /// Parses a whole document. On malformed text returns nullopt and, when `error` is given,
    /// writes a message with the byte offset of the fault. A document without a root element is
    /// malformed, and so is one nested deeper than `kMaxDepth`.
    [[nodiscard]] static std::optional<XmlDocument> parse(std::string_view text,
                                                          std::string *error = nullptr);
    /// Parses a resource ("Teams/Brazil"); nullopt with the reason in `error` when it is missing
    /// or malformed. Logs nothing: the caller decides how to report.
    [[nodiscard]] static std::optional<XmlDocument> load(std::string_view resourcePath,
                                                         std::string *error = nullptr);

    /// The document (root) element.
    const XmlNode &root() const { return root_; }

private:
    XmlNode root_;
};

} // namespace engine
