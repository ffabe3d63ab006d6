/*
 * Builds particle system templates from script text. The text is cut into tokens that remember
 * their line, the tokens become a tree of statements, and the tree is walked to create systems,
 * techniques, emitters and affectors through the manager and its factories. The later stages rely
 * on the tree holding no statement without words. A mistake is logged with its line and costs only
 * the word, statement or block it concerns, after which reading goes on.
 */
#include "platform/particles/ParticleScriptReader.h"

#include "platform/particles/ParticleAffector.h"
#include "platform/particles/ParticleAffectorFactory.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleEmitterFactory.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemManager.h"
#include "platform/particles/ParticleTechnique.h"

#include <cstring>

namespace particles
{
namespace
{
// Systems hold techniques hold elements: anything deeper is a mistake, and deep nesting must not
// exhaust the stack.
const int MOST_NESTED_BLOCKS = 8;
// More particles than any effect needs; a larger quota is refused rather than allocated.
const size_t MOST_PARTICLES = 100000;
// The newline is not listed because tokenize handles it itself to count lines.
const char* const BLANKS = " \t\r\f\v";

bool IsBlank(char c)
{
    // strchr also finds the terminating zero of its list, so without the first test a zero
    // character would count as blank.
    return c != '\0' && std::strchr(BLANKS, c) != nullptr;
}

std::string Quoted(const std::string& word)
{
    return "'" + word + "'";
}
} // namespace

void ParticleScriptReader::logError(int line, const std::string& message) const
{
    ScriptTranslator::logError(m_source, line, message);
}

// A brace token carries its character in brace and every other token carries 0, so a quoted "{"
// stays a plain word and opens no block.
std::vector<ParticleScriptReader::Token> ParticleScriptReader::tokenize(const std::string& text) const
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '\n')
        {
            ++line;
            ++i;
        }
        else if (IsBlank(c))
        {
            ++i;
        }
        else if (text.compare(i, 2, "//") == 0)
        {
            // Stops at the newline and not after it, so that the next round counts the line.
            i = text.find('\n', i);
            if (i == std::string::npos)
                i = text.size();
        }
        else if (c == '{' || c == '}')
        {
            tokens.push_back({std::string(1, c), line, c});
            ++i;
        }
        else if (c == '"')
        {
            // Between the quotes, blanks, braces and slashes are ordinary text and an empty value
            // is allowed. There is no escape for a quote.
            size_t end = text.find_first_of("\"\n", i + 1);
            if (end == std::string::npos || text[end] != '"')
            {
                logError(line, "A quoted value is not closed on its line.");
                // The value then runs to the end of the line or of the text, and the newline is
                // left to be counted.
                end = end == std::string::npos ? text.size() : end;
                tokens.push_back({text.substr(i + 1, end - i - 1), line, 0});
                i = end;
            }
            else
            {
                tokens.push_back({text.substr(i + 1, end - i - 1), line, 0});
                i = end + 1;
            }
        }
        else
        {
            // The earlier branches have taken every character that ends a word, so this one is at
            // least one character long and the outer loop advances. "emitter{" gives a word and a
            // brace, and "10//x" gives just "10".
            size_t end = i;
            while (end < text.size() && text[end] != '\n' && !IsBlank(text[end]) && text[end] != '{' &&
                   text[end] != '}' && text[end] != '"' && text.compare(end, 2, "//") != 0)
                ++end;
            tokens.push_back({text.substr(i, end - i), line, 0});
            i = end;
        }
    }
    return tokens;
}

// Reads statements until the block's own '}' and leaves position just after it. The position is
// shared through the recursion, so the caller carries on where the inner block ended. closed tells
// whether the '}' was found before the tokens ran out; the top level, depth 0, has none to find
// and counts as closed.
std::vector<ParticleScriptReader::Statement>
ParticleScriptReader::parseBlock(const std::vector<Token>& tokens, size_t& position, int depth,
                                 bool& closed) const
{
    std::vector<Statement> statements;
    closed = depth == 0;
    while (position < tokens.size())
    {
        if (tokens[position].brace == '}')
        {
            if (depth > 0)
            {
                ++position;
                closed = true;
                return statements;
            }
            // At the top level there is no block to end, so the brace is skipped and the
            // statements after it are still read.
            logError(tokens[position].line, "A '}' closes no block.");
            ++position;
            continue;
        }
        Statement statement;
        statement.line = tokens[position].line;
        // The line's end ends a statement, so "rate 10" and "life 2" need lines of their own
        // unless a brace parts them.
        while (position < tokens.size() && tokens[position].brace == 0 &&
               tokens[position].line == statement.line)
            statement.words.push_back(tokens[position++].text);
        // The brace's line is not compared, so a '{' on a later line still belongs to the words
        // before it.
        if (position < tokens.size() && tokens[position].brace == '{')
        {
            ++position;
            statement.hasBlock = true;
            // A block in the top level is read at depth 1 and the deepest one at depth 7; a block
            // that would be at depth 8 is skipped.
            if (depth + 1 < MOST_NESTED_BLOCKS)
            {
                statement.children = parseBlock(tokens, position, depth + 1, statement.closed);
            }
            else
            {
                logError(statement.line, "Blocks are nested too deep here; the block is left out.");
                // Skips without recursion by counting braces. It starts at 1 for the '{' already
                // passed and reaches 0 just after the matching '}'; if the tokens end first, the
                // statement stays unclosed.
                int open = 1;
                for (; position < tokens.size() && open > 0; ++position)
                    open += tokens[position].brace == '{' ? 1 : tokens[position].brace == '}' ? -1 : 0;
                statement.closed = open == 0;
            }
        }
        // This happens only when a '{' stands where a statement should begin. Its content has been
        // read by now, so position is past it, and dropping the statement lets the readers use
        // words.front() unchecked.
        if (statement.words.empty())
            logError(statement.line, "A block has no word before it; it is left out.");
        else
            statements.push_back(std::move(statement));
    }
    return statements;
}

void ParticleScriptReader::read(const std::string& text)
{
    const std::vector<Token> tokens = tokenize(text);
    size_t position = 0;
    bool closed = true;
    for (const Statement& statement : parseBlock(tokens, position, 0, closed))
        readSystem(statement);
}

// "colour 1 0 0" becomes the name "colour" with the values "1", "0" and "0"; source and line go
// along for error messages.
ScriptProperty ParticleScriptReader::propertyOf(const Statement& statement) const
{
    ScriptProperty property;
    property.name = statement.words.front();
    property.values.assign(statement.words.begin() + 1, statement.words.end());
    property.source = m_source;
    property.line = statement.line;
    return property;
}

void ParticleScriptReader::readSystem(const Statement& statement)
{
    if (statement.words.front() != "system" || statement.words.size() != 2 || !statement.hasBlock)
    {
        logError(statement.line, Quoted(statement.words.front()) +
                                     " here: a particle script holds blocks 'system <name> { ... }'.");
        return;
    }
    const std::string& name = statement.words[1];
    // A '}' missing further in shows up here: each inner block takes the brace meant for the one
    // around it, and the system is left without. Testing before the template is created means that
    // no half-read system is registered.
    if (!statement.closed)
    {
        logError(statement.line, "The block of the particle system " + Quoted(name) +
                                     " is not closed; the system is left out.");
        return;
    }
    // The first definition of a name wins, whichever text it came from.
    if (m_manager.getSystemTemplate(name))
    {
        logError(statement.line, "A particle system template named " + Quoted(name) +
                                     " exists already; this one is left out.");
        return;
    }
    ParticleSystem* system = m_manager.createSystemTemplate(name, m_group);
    // From here on the template exists, and a bad child costs only itself.
    for (const Statement& child : statement.children)
    {
        if (child.words.front() == "technique" && child.words.size() == 1 && child.hasBlock)
            readTechnique(child, *system->createTechnique());
        else
            logError(child.line, Quoted(child.words.front()) + " in a system: expected 'technique { ... }'.");
    }
}

void ParticleScriptReader::readTechnique(const Statement& statement, ParticleTechnique& technique)
{
    for (const Statement& child : statement.children)
    {
        const std::string& word = child.words.front();
        // Emitters and affectors are taken first because they are the only words here that may
        // have a block; the words below are refused with one.
        if (word == "emitter")
        {
            readEmitter(child, technique);
            continue;
        }
        if (word == "affector")
        {
            readAffector(child, technique);
            continue;
        }
        const ScriptProperty property = propertyOf(child);
        if (child.hasBlock)
        {
            logError(child.line, Quoted(word) + " takes no block.");
        }
        else if (word == "material")
        {
            std::string material;
            if (ScriptTranslator::getString(property, material))
                technique.setMaterialName(material);
            else
                logError(child.line, "'material' takes one name.");
        }
        else if (word == "quota")
        {
            size_t quota = 0;
            // A refused quota leaves the technique with the one it had.
            if (ScriptTranslator::getCount(property, quota) && quota <= MOST_PARTICLES)
                technique.setParticleQuota(quota);
            else
                logError(child.line,
                         "'quota' takes a whole number up to " + std::to_string(MOST_PARTICLES) + ".");
        }
        else if (word == "size")
        {
            Ogre::Vector2 size;
            if (ScriptTranslator::getVector2(property, size))
                technique.setDefaultDimensions(size);
            else
                logError(child.line, "'size' takes a width and a height.");
        }
        else
        {
            logError(child.line, Quoted(word) + " in a technique: expected 'material', 'quota', 'size', "
                                                "'emitter' or 'affector'.");
        }
    }
}

// Type and factory are checked before anything is added, so a refused emitter leaves the technique
// unchanged.
void ParticleScriptReader::readEmitter(const Statement& statement, ParticleTechnique& technique)
{
    if (statement.words.size() != 3)
    {
        logError(statement.line, "'emitter' takes a type and a name; the emitter is left out.");
        return;
    }
    const std::string& type = statement.words[1];
    ParticleEmitterFactory* factory = m_manager.getEmitterFactory(type);
    if (!factory)
    {
        logError(statement.line,
                 "There is no particle emitter type " + Quoted(type) + "; the emitter is left out.");
        return;
    }
    const std::string& name = statement.words[2];
    // Both are kept; an effect parameter that names the emitter reaches only the first.
    if (technique.getEmitter(name))
    {
        const ParticleSystem* system = technique.getParentSystem();
        logError(statement.line, "The particle system " + Quoted(system ? system->getName() : "") +
                                     " has a second emitter named " + Quoted(name) +
                                     " in one technique; parameters naming it reach only the first.");
    }
    // The technique takes ownership, and the returned pointer is used to finish the emitter in
    // place. Properties that fail later do not remove it again.
    ParticleEmitter* emitter = technique.addEmitter(factory->createEmitter());
    emitter->setName(name);
    readProperties(statement, *emitter, *factory, "The particle emitter type " + Quoted(type));
}

// Works as readEmitter does, except that the name may be left out and a repeated name is not
// reported.
void ParticleScriptReader::readAffector(const Statement& statement, ParticleTechnique& technique)
{
    if (statement.words.size() != 2 && statement.words.size() != 3)
    {
        logError(statement.line, "'affector' takes a type and an optional name; the affector is left out.");
        return;
    }
    const std::string& type = statement.words[1];
    ParticleAffectorFactory* factory = m_manager.getAffectorFactory(type);
    if (!factory)
    {
        logError(statement.line,
                 "There is no particle affector type " + Quoted(type) + "; the affector is left out.");
        return;
    }
    ParticleAffector* affector = technique.addAffector(factory->createAffector());
    if (statement.words.size() == 3)
        affector->setName(statement.words[2]);
    readProperties(statement, *affector, *factory, "The particle affector type " + Quoted(type));
}

// A template because emitters and affectors, like their factories, declare these calls separately
// and not in a common base.
template <class Element, class Factory>
void ParticleScriptReader::readProperties(const Statement& statement, Element& element, Factory& factory,
                                          const std::string& kind) const
{
    for (const Statement& child : statement.children)
    {
        const ScriptProperty property = propertyOf(child);
        if (child.hasBlock)
            logError(child.line, Quoted(property.name) + " takes no block.");
        else if (!element.readProperty(property) && !factory.translateChildProperty(property))
            logError(child.line, kind + " has no property " + Quoted(property.name) + ".");
    }
}
} // namespace particles
