#include "common/cl_LuaScriptSystem.h"

#include "common/LogCall.h"
#include "common/LuaGlobalsXml.h"
#include "common/LuaValues.h"
#include "common/StringHelpers.h"
#include "common/cl_ArgList.h"
#include "common/cl_Command.h"

#include <lua.hpp>
#include <tinyxml.h>

#include <cstring>
#include <exception>

namespace
{
// The name of the scripts' table of variables; a string made once, since a Lua error may jump over its
// use.
const std::string GLOBALS = "_globals";

// The error value that a failed load or run left on top, as text; popped. A number is written here as Lua
// writes it: lua_tostring would turn it into a string in place, which needs memory and so may raise an
// error of its own, outside any protected call and over the caller's frames.
std::string PopError(lua_State* L)
{
    std::string message;
    switch (lua_type(L, -1))
    {
    case LUA_TSTRING:
        message = lua_tostring(L, -1);
        break;
    case LUA_TNUMBER:
        message = Format(LUA_NUMBER_FMT, lua_tonumber(L, -1));
        break;
    default:
        message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
        break;
    }
    lua_pop(L, 1);
    return message;
}

// Loads the text up to its first zero byte as a chunk named by the text itself, so that Lua's messages
// quote its beginning.
int LoadText(lua_State* L, const std::string& code)
{
    const char* text = code.c_str();
    return luaL_loadbuffer(L, text, std::strlen(text), text);
}

// Runs work(L) under lua_cpcall and returns Lua's status, with the error on top when it is not 0: a Lua
// error (out of memory) outside a protected call would reach Lua's panic handler, which ends the program.
// The error jumps over work, so work holds no object with a destructor while it makes a Lua call. It sees
// a stack frame of its own, which is dropped when it returns.
template <typename Work> int RunProtected(lua_State* L, Work& work)
{
    const lua_CFunction run = [](lua_State* state)
    {
        Work& protectedWork = *static_cast<Work*>(lua_touserdata(state, 1));
        lua_pop(state, 1);
        protectedWork(state);
        return 0;
    };
    return lua_cpcall(L, run, &work);
}

void PushRawGlobal(lua_State* L, const std::string& name)
{
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Assigns the value on top to the global and pops it.
void PopIntoRawGlobal(lua_State* L, const std::string& name)
{
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// The results of a send and, once pushed, the position of the first that has no Lua value (0 when all
// have one).
struct ResultPush
{
    const cl_ArgList* results;
    int unpushed;
};

// Under lua_pcall with the ResultPush as its argument: returns the results as Lua values, or none when
// one has no Lua value.
int PushResults(lua_State* L)
{
    ResultPush& push = *static_cast<ResultPush*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    const int count = push.results->GetSize();
    for (int i = 0; i < count; ++i)
    {
        if (!LuaValues::PushArgument(L, *push.results->GetArg(i)))
        {
            push.unpushed = i + 1;
            return 0;
        }
    }
    return count;
}
} // namespace

void cl_LuaScriptSystem::StateCloser::operator()(lua_State* state) const
{
    lua_close(state);
}

cl_LuaScriptSystem::cl_LuaScriptSystem() : m_state(luaL_newstate())
{
    lua_State* L = m_state.get();
    if (!L)
    {
        LOG_ERROR("Couldn't create the Lua state; no script will run.");
        return;
    }
    luaL_openlibs(L);
    lua_register(L, "testfunc", &cl_LuaScriptSystem::lua_testfunc);
    // sendcmd keeps its commands in this system, and pushes its results through a function made here,
    // where making it can raise no error a send would have to catch.
    lua_pushlightuserdata(L, this);
    lua_pushcfunction(L, &PushResults);
    lua_pushcclosure(L, &cl_LuaScriptSystem::lua_sendcmd, 2);
    lua_setglobal(L, "sendcmd");
    lua_register(L, "execute", &cl_LuaScriptSystem::lua_execute);
}

cl_LuaScriptSystem::~cl_LuaScriptSystem()
{
    // Closed before the rest of the system goes: closing runs the scripts' finalizers, which may send.
    m_state.reset();
}

bool cl_LuaScriptSystem::LoadLuaFile(const std::string& path)
{
    lua_State* L = m_state.get();
    if (!L)
        return false;
    const int height = lua_gettop(L);
    if (luaL_loadfile(L, path.c_str()) != 0 || Call(LUA_MULTRET) != 0)
    {
        LOG_ERROR(PopError(L));
        return false;
    }
    lua_settop(L, height);
    return true;
}

bool cl_LuaScriptSystem::ExecuteString(const std::string& code)
{
    lua_State* L = m_state.get();
    if (!L)
        return false;
    if (LoadText(L, code) != 0 || Call(0) != 0)
    {
        LOG_ERROR(PopError(L));
        return false;
    }
    return true;
}

bool cl_LuaScriptSystem::ExecuteString(const std::string& code, cl_ArgList& results)
{
    lua_State* L = m_state.get();
    if (!L)
        return false;
    // The results are read within the protected call that runs the text, on whose stack they lie:
    // reading one may raise an error too.
    int unread = 0;
    auto work = [&](lua_State* state)
    {
        if (LoadText(state, code) != 0 || Call(LUA_MULTRET) != 0)
            lua_error(state);
        // Taken from the top down: the last returned value comes first.
        for (int i = 1; lua_gettop(state) > 0; ++i)
        {
            if (!LuaValues::ToArgument(state, -1, *results.GetArg(-1)))
            {
                unread = i;
                return;
            }
            lua_pop(state, 1);
        }
    };
    if (RunProtected(L, work) != 0)
    {
        LOG_ERROR(PopError(L));
        return false;
    }
    if (unread > 0)
    {
        LOG_ERROR("Execute String failed. Couldn't handle result %i!", unread);
        return false;
    }
    return true;
}

bool cl_LuaScriptSystem::ExecuteNamed(const std::string& code, const std::string& name, std::string& error)
{
    lua_State* L = m_state.get();
    if (!L)
    {
        error = "there is no Lua state";
        return false;
    }
    const char* text = code.c_str();
    // "=": the name as it stands, not quoted as a piece of text.
    const std::string chunk = "=" + name;
    if (luaL_loadbuffer(L, text, std::strlen(text), chunk.c_str()) != 0 || Call(0) != 0)
    {
        error = PopError(L);
        return false;
    }
    return true;
}

int cl_LuaScriptSystem::Call(int results)
{
    ++m_running;
    const int status = lua_pcall(m_state.get(), 0, results, 0);
    --m_running;
    return status;
}

int cl_LuaScriptSystem::GetDifficulty()
{
    cl_ArgList results;
    ExecuteString("return _globals.difficulty", results);
    if (results.GetSize() == 0)
        return 0;
    return results.GetArg(0)->GetInt();
}

bool cl_LuaScriptSystem::GetGlobal(const std::string& name, cl_Argument& out)
{
    lua_State* L = m_state.get();
    if (!L)
        return false;
    bool converted = false;
    auto work = [&](lua_State* state)
    {
        PushRawGlobal(state, name);
        converted = LuaValues::ToArgument(state, -1, out);
    };
    if (RunProtected(L, work) != 0)
    {
        LOG_ERROR(PopError(L));
        return false;
    }
    if (!converted)
        LOG_ERROR("GetGlobal failed. Couldn't read the global '%s'!", name.c_str());
    return converted;
}

bool cl_LuaScriptSystem::HasGlobal(const std::string& name)
{
    lua_State* L = m_state.get();
    if (!L)
        return false;
    bool present = false;
    auto work = [&](lua_State* state)
    {
        PushRawGlobal(state, name);
        present = !lua_isnil(state, -1);
    };
    if (RunProtected(L, work) != 0)
    {
        LOG_ERROR(PopError(L));
        return false;
    }
    return present;
}

bool cl_LuaScriptSystem::HasGlobalString(const std::string& name, const std::string& text)
{
    lua_State* L = m_state.get();
    if (!L)
        return false;
    bool same = false;
    auto work = [&](lua_State* state)
    {
        PushRawGlobal(state, name);
        size_t length = 0;
        const char* value = lua_type(state, -1) == LUA_TSTRING ? lua_tolstring(state, -1, &length) : nullptr;
        same = value && text.compare(0, std::string::npos, value, length) == 0;
    };
    if (RunProtected(L, work) != 0)
    {
        LOG_ERROR(PopError(L));
        return false;
    }
    return same;
}

bool cl_LuaScriptSystem::SetGlobal(const std::string& name, const cl_Argument& value)
{
    lua_State* L = m_state.get();
    if (!L)
        return false;
    bool assigned = false;
    auto work = [&](lua_State* state)
    {
        assigned = LuaValues::PushArgument(state, value);
        if (assigned)
            PopIntoRawGlobal(state, name);
    };
    if (RunProtected(L, work) != 0)
    {
        LOG_ERROR(PopError(L));
        return false;
    }
    return assigned;
}

void cl_LuaScriptSystem::GlobalsToXml(TiXmlElement& element)
{
    lua_State* L = m_state.get();
    if (!L)
        return;
    const int height = lua_gettop(L);
    PushRawGlobal(L, GLOBALS);
    if (lua_istable(L, -1))
        LuaGlobalsXml::WriteGlobals(L, lua_gettop(L), element);
    else
    {
        LOG_WARNING("'_globals' is a %s, not a table; no script variables are saved.", luaL_typename(L, -1));
        element.Clear();
    }
    lua_pop(L, 1);
    if (lua_gettop(L) != height)
        LOG_ERROR("Stack inconsistency: %i", lua_gettop(L) - height);
}

void cl_LuaScriptSystem::GlobalsFromXml(const TiXmlElement& element)
{
    lua_State* L = m_state.get();
    if (!L)
        return;
    const int height = lua_gettop(L);
    ExecuteString("if _globals == nil then _globals = {} end");
    ExecuteString("_globals = {}");
    const TiXmlElement* globals = element.FirstChildElement("_globals");
    auto work = [globals](lua_State* state)
    {
        LuaGlobalsXml::PushTable(state, *globals);
        PopIntoRawGlobal(state, GLOBALS);
    };
    if (globals && RunProtected(L, work) != 0)
        LOG_ERROR(PopError(L));
    if (lua_gettop(L) != height)
        LOG_ERROR("Stack inconsistency: %i", lua_gettop(L) - height);
}

int cl_LuaScriptSystem::lua_testfunc(lua_State* /*L*/)
{
    LOG_INFO("testfunc called from lua!");
    return 0;
}

int cl_LuaScriptSystem::lua_sendcmd(lua_State* L)
{
    // A Lua error (out of memory) jumps over C++ frames without their destructors, and an exception must
    // not unwind through Lua's C frames. So nothing with a destructor is alive here while a Lua call that
    // may raise one runs: the arguments are read before the send takes its level, the results are pushed
    // under lua_pcall while the level is held, and an error from there is raised again once it is let go.

    // A level of sends under way, counted for as long as it lives.
    struct SendLevel
    {
        explicit SendLevel(size_t& counter) : depth(counter) { ++depth; }
        ~SendLevel() { --depth; }
        SendLevel(const SendLevel&) = delete;
        SendLevel& operator=(const SendLevel&) = delete;

        size_t& depth;
    };

    cl_LuaScriptSystem& system = *static_cast<cl_LuaScriptSystem*>(lua_touserdata(L, lua_upvalueindex(1)));
    ResultPush push{};
    int status = 0;
    try
    {
        const int count = lua_gettop(L);
        if (count < 2)
        {
            LOG_ERROR("'sendcmd' failed. Not enough arguments!");
            return 0;
        }
        // A receiver or command name must be a string or a number (which becomes its text).
        size_t lengths[2] = {};
        const char* names[2] = {};
        for (int position = 1; position <= 2; ++position)
        {
            names[position - 1] = lua_tolstring(L, position, &lengths[position - 1]);
            if (!names[position - 1])
            {
                LOG_ERROR("'sendcmd' failed. Couldn't handle argument %i!", position);
                return 0;
            }
        }
        // Filled before its level is taken: reading runs no Lua code, so no other send comes between.
        if (system.m_sendCommands.size() <= system.m_sendDepth)
            system.m_sendCommands.push_back(std::make_unique<cl_Command>());
        cl_Command& cmd = *system.m_sendCommands[system.m_sendDepth];
        cmd.m_name.assign(names[1], lengths[1]);
        cmd.m_results.Resize(0);
        cmd.m_arguments.Resize(count - 2);
        for (int position = 3; position <= count; ++position)
        {
            if (!LuaValues::ToArgument(L, position, *cmd.m_arguments.GetArg(position - 3)))
            {
                LOG_ERROR("'sendcmd' failed. Couldn't handle argument %i!", position);
                return 0;
            }
        }

        // The level is held while the results are pushed: pushing may run Lua code (a finalizer) that
        // sends again.
        const SendLevel level(system.m_sendDepth);
        const std::string receiver(names[0], lengths[0]);
        lua_settop(L, 0);
        // The receiver's answer is not used: whatever it appended goes back, also when it failed.
        if (cl_ScriptSystem* scripts = GetInstance())
            scripts->SendCmd(receiver, cmd);
        push.results = &cmd.m_results;
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_pushlightuserdata(L, &push);
        status = lua_pcall(L, 1, LUA_MULTRET, 0);
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("'sendcmd' failed. %s", error.what());
        return 0;
    }
    if (status != 0)
        return lua_error(L);
    if (push.unpushed > 0)
    {
        LOG_ERROR("'sendcmd' failed. Couldn't return value %i!", push.unpushed);
        return 0;
    }
    return lua_gettop(L);
}

int cl_LuaScriptSystem::lua_execute(lua_State* L)
{
    if (lua_gettop(L) != 1)
    {
        LOG_ERROR("'execute' failed. Wrong number of arguments!");
        return 0;
    }
    if (!lua_isstring(L, 1))
    {
        LOG_ERROR("'execute' failed. Couldn't handle argument 1!");
        return 0;
    }
    if (cl_ScriptSystem* system = GetInstance())
        system->ExecuteString(LuaValues::Text(L, 1));
    return 0;
}
