#pragma once

#include "assets/sequences/cl_SeqAction.h"

// Plays a movie ("movieref") through the game's video player and lasts until the clip is gone (ended or
// stopped). A skip of the sequence does not stop the movie. Reached while the game's time stands still
// (behind the main menu, where a sound's end may still start it), the movie waits until the time flows
// again: a video only advances then, and in the meantime it would cover the menu with a still picture.
class cl_PlayMovieAction : public cl_SeqAction
{
public:
    // Reads "movieref".
    explicit cl_PlayMovieAction(const TiXmlElement* element);

    std::string GetTypeName() const override { return "PlayMovieAction"; }
    void WriteXml(TiXmlElement& element) const override;
    void GetReferences(std::vector<ActionReference>& references) const override;
    // Ends the action when the clip is gone, not while the movie waits for the game's time.
    void Update(float dt) override;
    void Skip() override {}

protected:
    void Start() override;

private:
    std::string m_movieRef;
};
