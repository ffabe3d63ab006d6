/*
 * Checks that the pool hands out a returned pane again, reset and resized, and makes a new one
 * when none is waiting. A pane moves out of the pool by Take() and back by GiveBack(), which takes
 * over its ownership.
 */
#include "graphics/backdrop/cl_PanePool.h"

#include "graphics/backdrop/cl_TexturePane.h"
#include "support/HeadlessOgre.h"

#include <gtest/gtest.h>

#include <OgreMaterialManager.h>

namespace
{
class PanePool : public testing::Test
{
protected:
    HeadlessOgre m_ogre;
    cl_PanePool m_pool;
};
} // namespace

TEST_F(PanePool, TakesAPaneGivenBackRenewedAndMakesOthersAnew)
{
    std::unique_ptr<cl_TexturePane> first = m_pool.Take(10.0f, 20.0f);
    const std::unique_ptr<cl_TexturePane> second = m_pool.Take(10.0f, 20.0f);
    EXPECT_NE(first, second);
    // The move below empties first, so this pointer is what identifies the pane while the pool
    // owns it.
    cl_TexturePane* const kept = first.get();
    first->setMaterial(Ogre::MaterialManager::getSingleton().create("wall", "General"));
    first->SetPriority(7);

    m_pool.GiveBack(std::move(first));
    // The location's material may be removed while the pane waits.
    EXPECT_EQ(kept->getMaterial()->getName(), "BaseWhiteNoLighting");

    const std::unique_ptr<cl_TexturePane> again = m_pool.Take(40.0f, 30.0f);
    EXPECT_EQ(again.get(), kept);
    EXPECT_EQ(again->GetWidth(), 40.0f);
    // The priority is back at 100; the 7 set before the return must not leak into the next use.
    EXPECT_EQ(again->GetPriority(), 100);
    // The one waiting pane is in use again, so this call has to make another.
    const std::unique_ptr<cl_TexturePane> made = m_pool.Take(1.0f, 1.0f);
    EXPECT_NE(made.get(), kept);
    EXPECT_NE(made, second);
}
