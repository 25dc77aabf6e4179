/*
 * Turns a path relative to the content folder into a file's text, a JSON document or a folder
 * listing, and reports failures as Result messages. LoadText, LoadJson and List all pass through
 * Resolve first, which confines the path and finds the real file. LoadJson then reads the text,
 * scans it for what the parser would let through, and only after that parses it. The root path is
 * the one piece of shared state, so SetRoot belongs before the first load.
 */
#include "engine/core/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

namespace fs = std::filesystem;

namespace
{
fs::path& RootPath()
{
    // Until SetRoot replaces it, the root is "content" under the working directory at the time of
    // the first call.
    static fs::path root = fs::current_path() / "content";
    return root;
}

bool IsInside(const fs::path& candidate, const fs::path& root)
{
    // Comparing whole path components keeps a sibling such as /a/content2 from passing as inside
    // /a/content, which a string prefix test would allow. The root itself counts as inside.
    const auto [rootEnd, candidateEnd] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    return rootEnd == root.end();
}

// Line and column (from 1) of a byte offset in text.
std::pair<std::size_t, std::size_t> LineAndColumn(const std::string& text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
    return {line, column};
}

// Builds the document as the library's own reader does, and keeps where and why the text stopped being JSON
// instead of throwing: a number beyond a double raises a different exception from a syntax error, without a place.
class DocumentReader : public nlohmann::detail::json_sax_dom_parser<nlohmann::json>
{
public:
    // The false turns off the base parser's exceptions. sax_parse calls the handler by its own
    // type, so the parse_error below is used in place of the base's.
    explicit DocumentReader(nlohmann::json& document) : json_sax_dom_parser(document, false) {}

    // offset counts the bytes read, up to the one that stopped the reader; a number is wrong as a whole, so its place
    // is where it starts.
    template <typename Exception>
    bool parse_error(std::size_t offset, const std::string& token, const Exception& error)
    {
        // The count includes the offending byte, so a syntax error steps back one. An overflowing
        // number steps back over its whole token: offset 6 with the 5-byte token 1e309 gives 1.
        // The min below keeps the unsigned subtraction from wrapping.
        const std::size_t back = std::is_same_v<Exception, nlohmann::json::out_of_range> ? token.size() : 1;
        _offset = offset - std::min(back, offset);
        // The library's texts read "[json.exception.parse_error.101] parse error at line 1, column 15: syntax
        // error ..." and "[json.exception.out_of_range.406] number overflow parsing '1e309'": the place is ours.
        _reason = error.what();
        if (const std::size_t kind = _reason.find("] "); kind != std::string::npos)
        {
            _reason.erase(0, kind + 2);
        }
        // This runs after the bracketed prefix is gone, since starts_with looks at the beginning
        // of the text. Overflow messages carry no place and stay whole.
        if (const std::size_t place = _reason.find(": ");
            _reason.starts_with("parse error") && place != std::string::npos)
        {
            _reason.erase(0, place + 2);
        }
        return false;
    }

    std::size_t Offset() const { return _offset; }
    const std::string& Reason() const { return _reason; }

private:
    std::size_t _offset = 0;
    std::string _reason;
};

struct StructureFault
{
    // Counted in bytes from 0; LineAndColumn turns it into a place for the message.
    std::size_t Offset;
    std::string What;
};

// What the JSON reader lets through but content must not hold: a NUL byte, which the reader takes for the end of the
// text (so that whatever follows it would be ignored), and nesting deeper than Resources::MaxJsonDepth.
std::optional<StructureFault> FindStructureFault(const std::string& text)
{
    int depth = 0;
    // Brackets inside strings are text and must not count towards the depth.
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\0')
        {
            return StructureFault{i, "not valid JSON: a NUL byte"};
        }
        if (inString)
        {
            if (escaped)
            {
                // An escape covers exactly one character, so an escaped quote does not end the
                // string, while a quote after an escaped backslash does.
                escaped = false;
            }
            else if (c == '\\')
            {
                escaped = true;
            }
            else if (c == '"')
            {
                inString = false;
            }
            continue;
        }
        if (c == '"')
        {
            // The depth grows before it is compared, so 1024 open brackets pass and the 1025th is
            // reported at its own offset.
            inString = true;
        }
        else if ((c == '[' || c == '{') && ++depth > Resources::MaxJsonDepth)
        {
            return StructureFault{
                i, fmt::format("arrays and objects nest deeper than {} levels", Resources::MaxJsonDepth)};
        }
        else if (c == ']' || c == '}')
        {
            // Unmatched closers can take the depth below zero; refusing them is left to the
            // parser.
            --depth;
        }
    }
    return std::nullopt;
}

Result<std::string> ReadFile(const fs::path& file, std::string_view path)
{
    std::error_code error;
    // The error_code overload returns false on failure instead of throwing, so a file that cannot
    // be examined ends up here too.
    if (!fs::is_regular_file(file, error))
    {
        return Result<std::string>::Failure(fmt::format("Resource \"{}\" is not a file", path));
    }
    if (const std::uintmax_t size = fs::file_size(file, error); !error && size > Resources::MaxFileBytes)
    {
        return Result<std::string>::Failure(fmt::format("Resource \"{}\" is {} bytes, more than the {} a content file "
                                                        "may hold",
                                                        path, size, Resources::MaxFileBytes));
    }
    // Binary mode keeps line endings as stored, so error offsets count the file's real bytes.
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    // The test is on the input stream because copying an empty file sets the fail bit on text
    // alone; an empty file therefore yields an empty string.
    if (!stream.good() && !stream.eof())
    {
        return Result<std::string>::Failure(fmt::format("Resource \"{}\" could not be read", path));
    }
    return text.str();
}
} // namespace

void Resources::SetRoot(const fs::path& root)
{
    // Made absolute now, so a later change of working directory does not move the root.
    RootPath() = fs::absolute(root).lexically_normal();
}

const fs::path& Resources::Root()
{
    return RootPath();
}

// Checks on the path's spelling come first, before the file system is touched; the check on the
// resolved location comes last, once links are known.
Result<fs::path> Resources::Resolve(std::string_view path)
{
    const fs::path relative{std::string(path)};
    if (path.empty())
    {
        return Result<fs::path>::Failure("Resource path is empty");
    }
    // The file system would read the path only up to the NUL, which is another file.
    if (path.find('\0') != std::string_view::npos)
    {
        return Result<fs::path>::Failure("Resource path holds a NUL byte");
    }
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    {
        return Result<fs::path>::Failure(fmt::format("Resource path \"{}\" is absolute; paths are relative to the "
                                                     "content folder {}",
                                                     path, Root().string()));
    }
    for (const fs::path& part : relative)
    {
        // Any ".." part is refused, even in a path like "A/../B" that would end up inside.
        if (part == "..")
        {
            return Result<fs::path>::Failure(
                fmt::format("Resource path \"{}\" leaves the content folder {}", path, Root().string()));
        }
    }
    std::error_code error;
    // Made canonical like the candidate below, so a root that is itself reached through a link
    // still compares equal.
    const fs::path root = fs::weakly_canonical(Root(), error);
    fs::path candidate = Root() / relative;
    // The exact name wins: with both a folder "A" and a file "A.json", the path "A" means the
    // folder. The extension is appended rather than replaced, so "level.1" is tried as
    // "level.1.json".
    if (!fs::exists(candidate, error) && relative.extension() != ".json")
    {
        fs::path withExtension = candidate;
        withExtension += ".json";
        if (fs::exists(withExtension, error))
        {
            candidate = withExtension;
        }
    }
    if (!fs::exists(candidate, error))
    {
        return Result<fs::path>::Failure(
            fmt::format("Resource \"{}\" not found in the content folder {}", path, Root().string()));
    }
    // Links are followed before the check, so a link that points outside is refused too.
    const fs::path resolved = fs::weakly_canonical(candidate, error);
    if (error || !IsInside(resolved, root))
    {
        return Result<fs::path>::Failure(
            fmt::format("Resource path \"{}\" leads outside the content folder {}", path, Root().string()));
    }
    return resolved;
}

Result<std::string> Resources::LoadText(std::string_view path)
{
    Result<fs::path> file = Resolve(path);
    if (!file)
    {
        return Result<std::string>::Failure(file.Error());
    }
    return ReadFile(file.Value(), path);
}

Result<nlohmann::json> Resources::LoadJson(std::string_view path)
{
    Result<fs::path> file = Resolve(path);
    if (!file)
    {
        return Result<nlohmann::json>::Failure(file.Error());
    }
    Result<std::string> text = ReadFile(file.Value(), path);
    if (!text)
    {
        return Result<nlohmann::json>::Failure(text.Error());
    }
    // Builds every message that has a place in the text, so both the scan and the parser need only
    // supply a byte offset and a reason.
    const auto fail = [&](std::size_t offset, const std::string& what)
    {
        const auto [line, column] = LineAndColumn(text.Value(), offset);
        return Result<nlohmann::json>::Failure(
            fmt::format("{}: line {}, column {}: {}", file.Value().string(), line, column, what));
    };
    // Scanning before parsing means that text nested too deeply never becomes a document.
    if (const std::optional<StructureFault> fault = FindStructureFault(text.Value()))
    {
        return fail(fault->Offset, fault->What);
    }
    nlohmann::json document;
    DocumentReader reader(document);
    if (!nlohmann::json::sax_parse(text.Value(), &reader))
    {
        return fail(reader.Offset(), "not valid JSON: " + reader.Reason());
    }
    return document;
}

Result<std::vector<std::string>> Resources::List(std::string_view folder)
{
    Result<fs::path> directory = Resolve(folder);
    if (!directory)
    {
        return Result<std::vector<std::string>>::Failure(directory.Error());
    }
    std::error_code error;
    if (!fs::is_directory(directory.Value(), error))
    {
        return Result<std::vector<std::string>>::Failure(fmt::format("Resource \"{}\" is not a folder", folder));
    }
    std::vector<std::string> entries;
    // A failed increment sets error and ends the loop, so the check after it tells a broken
    // listing from a complete one.
    for (fs::directory_iterator entry(directory.Value(), error); !error && entry != fs::directory_iterator();
         entry.increment(error))
    {
        // A separate code lets an entry that cannot be examined be skipped without stopping the
        // listing.
        std::error_code entryError;
        if (entry->is_regular_file(entryError))
        {
            // The folder is put back in front, with forward slashes, so each entry can be passed
            // to LoadText or LoadJson as it is. The extension stays; Key removes it.
            entries.push_back((fs::path(std::string(folder)) / entry->path().filename()).generic_string());
        }
    }
    if (error)
    {
        return Result<std::vector<std::string>>::Failure(
            fmt::format("Resource \"{}\" could not be listed: {}", folder, error.message()));
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string Resources::Key(std::string_view path)
{
    std::string key(path);
    // The size test keeps a path that is just ".json" from becoming an empty key. "A/B.json" has 8
    // characters and is cut to the 3 of "A/B".
    if (key.size() > 5 && key.ends_with(".json"))
    {
        key.resize(key.size() - 5);
    }
    return key;
}
