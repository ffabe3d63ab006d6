/*
 * Builds sequences from XML text and supplies actions whose course a test steers. ReadSequence
 * parses the text and has the pool make the asset, while each action sets up its base from a small
 * element made by ActionElement. An executed action hands itself over when it starts, and the
 * executor reports back to it by the index at which it was taken.
 */
#include "support/SequenceStandIns.h"

#include "assets/ISyncedActionInitiator.h"
#include "assets/sequences/cl_SequenceAsset.h"
#include "assets/sequences/cl_SequencePool.h"
#include "common/XmlParse.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace
{
std::unique_ptr<TiXmlElement> ActionElement(const std::string& id, const std::string& syncGroup = "")
{
    auto element = std::make_unique<TiXmlElement>("action");
    element->SetAttribute("id", id);
    if (!syncGroup.empty())
        element->SetAttribute("syncgroup", syncGroup);
    return element;
}

// Starts of depth actions under way.
int g_depth = 0;
} // namespace

std::unique_ptr<cl_SequenceAsset> ReadSequence(cl_SequencePool& pool, const std::string& xml)
{
    TiXmlDocument document;
    ParseXml(document, xml, "sequence fixture");
    const TiXmlElement* element = document.RootElement();
    EXPECT_NE(element, nullptr) << xml;
    std::unique_ptr<cl_Asset> asset = pool.CreateAsset(element);
    // Ownership passes from the base pointer to the derived one. The cast is unchecked, so the
    // text must describe a sequence.
    return std::unique_ptr<cl_SequenceAsset>(static_cast<cl_SequenceAsset*>(asset.release()));
}

// The element is destroyed as soon as the base constructor returns.
DrivenAction::DrivenAction(const std::string& id) : cl_SeqAction(ActionElement(id).get()) {}

DepthAction::DepthAction(const std::string& id, std::vector<std::string>& trace)
    : cl_SeqAction(ActionElement(id).get()), m_trace(trace)
{
}

void DepthAction::Start()
{
    // Raised before the note and lowered after Finish, so an action "b" started from within the
    // reports of an outermost "a" notes "b@2" after "a@1".
    ++g_depth;
    m_trace.push_back(GetId() + "@" + std::to_string(g_depth));
    NotifyStarted();
    Finish(true);
    --g_depth;
}

void StandInExecutor::Begin(size_t index)
{
    // An index at which nothing was taken makes at() throw.
    initiators.at(index)->OnStarted();
}

void StandInExecutor::End(size_t index, int result)
{
    initiators.at(index)->OnDone(result);
}

ExecutedAction::ExecutedAction(const std::string& id, const std::string& syncGroup, StandInExecutor& executor)
    : cl_NonInstantSeqAction(ActionElement(id, syncGroup).get()), m_executor(executor)
{
}

void ExecutedAction::OnDone(int result)
{
    Finish(result != RESULT_FAILED);
}

void ExecutedAction::Start()
{
    m_executor.Take(this);
}
