#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace larkspire {

struct TagInput
{
    QString company;
    QString description;
    QString keywords;
    int year = 0;
};

// One line of the tag block, as data: what kind of element it is, its name
// and its value (unescaped; a comment line's text). The text and the page
// edit both write lines from this, so the block has one shape.
struct TagLine
{
    enum class Kind {
        NamedMeta,    // <meta name="NAME" content="VALUE">
        PropertyMeta, // <meta property="NAME" content="VALUE">
        Link,         // <link rel="NAME" href="VALUE">
        Comment,      // <!-- VALUE -->
    };
    Kind kind = Kind::NamedMeta;
    QString name;
    QString value;
};

// The attribute that names a line's element ("name", "property", "rel"; empty
// for a comment), and the text before and after its value.
QLatin1String nameAttributeOf(TagLine::Kind kind);
QString tagLineOpening(TagLine::Kind kind, const QString &name);
QLatin1String tagLineClosing(TagLine::Kind kind);

// The block's fixed names, in the order of the lines.
inline constexpr const char *kBlockMetaNames[] = {"Author", "Description", "Keywords", "Robots", "Copyright"};
inline constexpr int kRobotsLine = 3; // the Robots line among the five
// Between the five META lines and the comments, each at most once, in this
// order: the canonical link, then the Open Graph and Twitter lines.
inline constexpr const char *kCanonicalRel = "canonical";
inline constexpr const char *kSocialNames[] = {"og:title",     "og:description", "og:type",     "og:url",
                                               "og:site_name", "og:image",       "twitter:card"};

// The Robots value when nothing else asks for one.
inline constexpr const char *kDefaultRobots = "All";

// The five META lines then the three comment lines (the window's block).
QList<TagLine> metaTagLines(const TagInput &in);

// The values of the lines a page's head may carry besides the five: each
// written only when it has a value.
struct SocialValues
{
    QString title;
    QString description;
    QString url;
    QString siteName;
    std::optional<QString> image; // written as og:image when given
    bool hasImage = false;        // an image stands for the page (its own kept, or this one): the card's size
};
QList<TagLine> canonicalLines(const QString &address);
QList<TagLine> socialLines(const SocialValues &values);

// The lines written out, joined by eol, each value escaped for a
// double-quoted HTML attribute (& " < >); a comment's text as it is.
QString joinedTagLines(const QList<TagLine> &lines, QLatin1String eol);

// The eight lines of META tags and comments, joined by CR LF, with no line
// end after the last. The three field values are escaped for a double-quoted
// HTML attribute (& " < >) so that no input can end the attribute early or
// add markup to the user's page; every other character passes unchanged.
QString buildMetaTags(const TagInput &in);

} // namespace larkspire
