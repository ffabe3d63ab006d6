#include "common/ScriptImportGuard.h"

#include "common/LogCall.h"

#include <OgreScriptCompiler.h>

#include <vector>

namespace
{
bool IsNewline(char c)
{
    return c == '\n' || c == '\r';
}

bool IsWhitespace(char c)
{
    return c == ' ' || c == '\r' || c == '\t';
}

bool IsPunctuation(char c)
{
    return c == '{' || c == '}' || c == ':';
}

// The words OGRE's lexer makes of a script, as much of them as its parser's imports depend on. Newlines in
// a row are one word, as the lexer keeps them.
class Words
{
public:
    void Add(const std::string& lexeme, unsigned line)
    {
        const bool newline = lexeme.size() == 1 && IsNewline(lexeme[0]);
        if (newline && !m_words.empty() && m_words.back().newline)
            return;
        // A name is a word or a quote; none starts with a brace or a colon, or with '$' as a variable does.
        const bool name = !newline && !lexeme.empty() && !IsPunctuation(lexeme[0]) && lexeme[0] != '$';
        m_words.push_back({newline, name, lexeme == "import", lexeme == "from", line});
    }
    // The line of the first import that is not "import <name> from <name>" on a line of its own; 0 when
    // every import is. OGRE's parser reads freed memory, or past the end of the words, for imports without
    // their target or source, and for some with a brace in or after them: only the plain form is let through.
    unsigned BrokenImportLine() const
    {
        for (size_t i = 0; i < m_words.size(); ++i)
        {
            if (m_words[i].import && !IsWholeImport(i))
                return m_words[i].line;
        }
        return 0;
    }

private:
    bool IsWholeImport(size_t at) const
    {
        const size_t end = at + 4;
        return end <= m_words.size() && m_words[at + 1].name && m_words[at + 2].from &&
               m_words[at + 3].name && (end == m_words.size() || m_words[end].newline);
    }

    struct Word
    {
        bool newline;
        bool name;
        bool import;
        bool from;
        unsigned line;
    };
    std::vector<Word> m_words;
};
} // namespace

ScriptImportGuard::ScriptImportGuard()
{
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
}

ScriptImportGuard::~ScriptImportGuard()
{
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        groups->removeResourceGroupListener(this);
}

bool ScriptImportGuard::Admits(const std::string& file, const std::string& text)
{
    const unsigned line = BrokenImportLine(text);
    if (line == 0)
        return true;
    LOG_ERROR("The script %s is not used: an import is not \"import <name> from <file>\" (line %u)",
              file.c_str(), line);
    return false;
}

unsigned ScriptImportGuard::BrokenImportLine(const std::string& text)
{
    // OGRE's lexer, state for state: where its words begin and end, not what they mean.
    enum State
    {
        READY,
        COMMENT,
        MULTICOMMENT,
        WORD,
        QUOTE,
        VARIABLE,
        POSSIBLE_COMMENT
    };
    State state = READY;
    std::string lexeme;
    Words words;
    unsigned line = 1;
    char c = 0;
    for (const char next : text)
    {
        const char last = c;
        c = next;
        switch (state)
        {
        case READY:
            if (c == '/' && last == '/')
                state = COMMENT;
            else if (c == '*' && last == '/')
                state = MULTICOMMENT;
            else if (c == '"' || c == '$')
            {
                lexeme = c;
                state = c == '"' ? QUOTE : VARIABLE;
            }
            else if (IsNewline(c))
                words.Add(std::string(1, c), line);
            else if (!IsWhitespace(c))
            {
                lexeme = c;
                state = c == '/' ? POSSIBLE_COMMENT : WORD;
            }
            break;
        case COMMENT:
            if (IsNewline(c))
            {
                words.Add(std::string(1, c), line);
                state = READY;
            }
            break;
        case MULTICOMMENT:
            if (c == '/' && last == '*')
                state = READY;
            break;
        case POSSIBLE_COMMENT:
            if (c == '/' || c == '*')
            {
                state = c == '/' ? COMMENT : MULTICOMMENT;
                break;
            }
            state = WORD;
            [[fallthrough]];
        case WORD:
        case VARIABLE:
            if (IsNewline(c) || IsWhitespace(c) || IsPunctuation(c))
            {
                words.Add(lexeme, line);
                if (IsNewline(c) || IsPunctuation(c))
                    words.Add(std::string(1, c), line);
                state = READY;
            }
            else
                lexeme += c;
            break;
        case QUOTE:
            // A quote ends at the first quote without a backslash before it, newlines and all.
            if (c == '"' && last != '\\')
            {
                words.Add(lexeme + c, line);
                state = READY;
            }
            break;
        }
        if (c == '\r' || (c == '\n' && last != '\r'))
            ++line;
    }
    // A quote still open at the end is left out, as OGRE's lexer leaves it.
    if ((state == WORD || state == VARIABLE) && !lexeme.empty())
        words.Add(lexeme, line);
    return words.BrokenImportLine();
}

void ScriptImportGuard::resourceGroupScriptingStarted(const Ogre::String& group, size_t)
{
    m_group = group;
}

void ScriptImportGuard::scriptParseStarted(const Ogre::String& script, bool& skipThisScript)
{
    if (skipThisScript || !IsCompiledScript(script))
        return;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceExists(m_group, script))
        return;
    Ogre::DataStreamPtr stream = groups.openResource(script, m_group);
    skipThisScript = !Admits(script, stream->getAsString());
}

bool ScriptImportGuard::IsCompiledScript(const std::string& file)
{
    for (const Ogre::String& pattern : Ogre::ScriptCompilerManager::getSingleton().getScriptPatterns())
    {
        if (Ogre::StringUtil::match(file, pattern, false))
            return true;
    }
    // Fonts and overlays have loaders of their own that hand their scripts to the compiler.
    return Ogre::StringUtil::match(file, "*.fontdef", false) ||
           Ogre::StringUtil::match(file, "*.overlay", false);
}
