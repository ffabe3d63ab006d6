/*
 * Feeds small scene documents, built as strings, to the scene loader and checks the OGRE lights
 * and shadow settings that come out. The helpers wrap light elements in a scene of location
 * scenes_a, the fixture's SceneWorld loads them, and the tests read the light masks and names from
 * the scene, the shadow settings from the loader and OGRE's scene manager, and the messages from
 * the captured log. Tests built as tables share one world across their cases, so each case unloads
 * its scene before the next one loads.
 */
#include "graphics/scene/cl_SceneLoader.h"

#include "graphics/scene/cl_Scene.h"
#include "support/SceneStandIns.h"
#include "support/SceneWorld.h"

#include <gtest/gtest.h>

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Location A whose scene document holds the lights (and whatever else is given).
std::string Lights(const std::string& lights, const std::string& more = "",
                   const std::string& sceneChildren = "")
{
    // The extra text goes to two places: sceneChildren stands directly under the scene element,
    // where a quality element belongs, while more stands inside osmdata behind the lights, where
    // shadowTechnique and entities belong.
    return "<scene assetref=\"scenes_a\">" + sceneChildren + "<osmdata><lights>" + lights + "</lights>" +
           more + "</osmdata></scene>";
}

// The default attributes carry a type because the loader leaves out a light without one. Texts are
// pasted in unescaped, so a name or attribute with a quote or an angle bracket would break the
// document.
std::string Light(const std::string& name, const std::string& attributes = "type=\"omni\"",
                  const std::string& children = "")
{
    return "<light name=\"" + name + "\" " + attributes + ">" + children + "</light>";
}

// Gives each test a world of its own. The shadow materials are made in the constructor body, which
// runs once m_world is built and before a test loads its first scene.
class SceneLights : public testing::Test
{
protected:
    SceneLights() { MakeShadowMaterials(); }

    // The light masks of the scene's lights, in creation order.
    std::vector<uint32_t> Masks() const
    {
        std::vector<uint32_t> masks;
        for (const Ogre::Light* light : m_world.Scene().GetLights())
            masks.push_back(light->getLightMask());
        return masks;
    }
    // Lights that the quality level or a constraint leaves out were not created, so their names
    // are missing here; the tests compare the whole list to catch both a missing light and one too
    // many.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Ogre::Light* light : m_world.Scene().GetLights())
            names.push_back(light->getName());
        return names;
    }
    // OGRE throws for a name it does not know, so a test that expects a light to be absent has to
    // ask hasLight instead.
    Ogre::Light& Get(const std::string& name) const { return *m_world.SceneManager().getLight(name); }

    SceneWorld m_world;
};
} // namespace

TEST_F(SceneLights, PlainLightsGetABitOfTheirOwnAndShadowLightsShareTheTopBit)
{
    // The mask is a single bit that moves up with each light. In the first case "a" takes 1, the
    // shadow light is given the top bit but still uses up 2, and "b" gets 4. In the second the
    // slx_ light does not move the bit, so "b" gets 2. That both cases start at 1 shows that the
    // count begins anew with each load.
    const struct
    {
        const char* name;
        std::vector<std::string> lights;
        std::vector<uint32_t> masks;
    } cases[] = {
        {"a depth shadow light takes a bit all the same", {"a", "shadowlight_sun", "b"}, {1, 0x80000000u, 4}},
        {"an extended shadow light takes none", {"a", "slx_sun", "b"}, {1, 0x80000000u, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string lights;
        for (const std::string& light : c.lights)
            lights += Light(light);
        m_world.LoadScene(Lights(lights));
        EXPECT_EQ(Masks(), c.masks);
        m_world.UnloadScene();
    }
}

TEST_F(SceneLights, LightsPastTheThirtySecondLightNothingAndSaySo)
{
    std::string lights;
    // One light more than a 32-bit mask has bits. lamp1 gets bit 0 and lamp32 bit 31, which is
    // 0x80000000; the next step shifts the bit out and leaves 0, so lamp33 gets the mask 0.
    for (int i = 1; i <= 33; ++i)
        lights += Light("lamp" + std::to_string(i));
    m_world.LoadScene(Lights(lights));
    const std::vector<uint32_t> masks = Masks();
    // This must stop the test on failure, since the next checks index elements 31 and 32.
    ASSERT_EQ(masks.size(), 33u);
    EXPECT_EQ(masks[31], 0x80000000u);
    EXPECT_EQ(masks[32], 0u);
    EXPECT_EQ(m_world.loader.GetLightBit(), 0u);
    EXPECT_TRUE(m_world.assets.log.Contains("Scene 'scenes_a', light 'lamp33': the scene has used up the "
                                            "light masks, so the light lights nothing.",
                                            cl_Logger::LEVEL_WARNING));
    // lamp32 still has a bit, although it is the one the shadow lights use, so the warning has to
    // begin with the light after it.
    EXPECT_FALSE(m_world.assets.log.Contains("light 'lamp32'"));
}

TEST_F(SceneLights, QualityThinsOutShadowLightsAndClampsShadowTextures)
{
    const std::string lights = Light("a") + Light("shadowlight_one") + Light("shadowlight_two") + Light("b");
    const std::string technique = R"(<shadowTechnique tex_size="4096" tex_count="4"/>)";
    // The document asks for four textures of 4096. Low makes no shadow lights and no textures, mid
    // keeps the first shadow light in document order and holds the request to two of 1024, and
    // high keeps both lights and all four textures but halves the size to 2048.
    const struct
    {
        int level;
        std::vector<std::string> made;
        int size;
        int count;
        Ogre::ShadowTechnique shadows;
    } cases[] = {
        {cl_SceneLoader::QUALITY_LOW, {"a", "b"}, 1024, 0, Ogre::SHADOWTYPE_NONE},
        {cl_SceneLoader::QUALITY_MID,
         {"a", "shadowlight_one", "b"},
         1024,
         2,
         Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED},
        {cl_SceneLoader::QUALITY_HIGH,
         {"a", "shadowlight_one", "shadowlight_two", "b"},
         2048,
         4,
         Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        m_world.LoadScene(Lights(lights, technique), c.level);
        EXPECT_EQ(Names(), c.made);
        EXPECT_EQ(m_world.loader.GetShadowTextureSize(), c.size);
        EXPECT_EQ(m_world.loader.GetShadowTextureCount(), c.count);
        EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), c.shadows);
        m_world.UnloadScene();
        // The technique belongs to OGRE's scene manager, which outlives the scene here, so
        // unloading has to set it back or the next case would start with the shadows of this one.
        EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    }
}

TEST_F(SceneLights, AConstraintOfALightsNameOverridesTheQualityRule)
{
    // Both constraints go against what low quality would do by itself: 0 to 0 lets the shadow
    // light in, and 1 to 2 keeps the plain light out.
    const std::string constraints = R"(<quality><constraint name="shadowlight_one" min="0" max="0"/>
        <constraint name="b" min="1" max="2"/></quality>)";
    m_world.LoadScene(Lights(Light("shadowlight_one") + Light("b"), "", constraints),
                      cl_SceneLoader::QUALITY_LOW);
    EXPECT_EQ(Names(), std::vector<std::string>{"shadowlight_one"});
    // The bit goes from 1 to 2 for the shadow light and from 2 to 4 for "b", although "b" is not
    // made. The masks of later lights therefore do not depend on which lights the quality level
    // drops.
    EXPECT_EQ(m_world.loader.GetLightBit(), 4u) << "a light left out still takes its bit";
    m_world.UnloadScene();
    // This document has no constraints, so the low quality rule would drop a shadow light; the
    // spot element gets past it by its tag, even though its name and type are the same as before.
    m_world.LoadScene(Lights("<spot name=\"shadowlight_one\" type=\"omni\"/>"), cl_SceneLoader::QUALITY_LOW);
    EXPECT_EQ(Names(), std::vector<std::string>{"shadowlight_one"})
        << "only a `light` element knows the rule";
}

TEST_F(SceneLights, SmallShadowTexturesStayAndNoTexturesMeanNoShadows)
{
    // The quality limits are upper bounds, so 512 is not raised. A size that is no number reads as
    // 0 and a missing shadowTechnique leaves both values 0. Shadows need a size and a count above
    // 0, which is why the first row alone gets them.
    const struct
    {
        const char* technique;
        int level;
        int size;
        int count;
        Ogre::ShadowTechnique shadows;
    } cases[] = {
        {R"(<shadowTechnique tex_size="512" tex_count="1"/>)", 2, 512, 1,
         Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED},
        {R"(<shadowTechnique tex_size="1024" tex_count="0"/>)", 2, 1024, 0, Ogre::SHADOWTYPE_NONE},
        {R"(<shadowTechnique tex_size="many" tex_count="1"/>)", 2, 0, 1, Ogre::SHADOWTYPE_NONE},
        {"", 2, 0, 0, Ogre::SHADOWTYPE_NONE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.technique);
        m_world.LoadScene(Lights(Light("shadowlight_sun"), c.technique), c.level);
        EXPECT_EQ(m_world.loader.GetShadowTextureSize(), c.size);
        EXPECT_EQ(m_world.loader.GetShadowTextureCount(), c.count);
        EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), c.shadows);
        m_world.UnloadScene();
    }
    // The log is not cleared between the cases, so one check after the loop still finds the error
    // that a texture size of 0 left.
    EXPECT_TRUE(m_world.assets.log.Contains(
        "Scene 'scenes_a': shadow textures of size 0 cannot be made; no shadows.", cl_Logger::LEVEL_ERROR));
}

TEST_F(SceneLights, ShadowsOfBothTechniquesAtOnceAreRefused)
{
    const std::string technique = R"(<shadowTechnique tex_size="1024" tex_count="1"/>)";
    // The shadowlight_ light asks for one technique and the smx_ entity for the other. The loader
    // does not choose between them: it logs an error and leaves the scene without shadows.
    m_world.LoadScene(Lights(Light("shadowlight_sun"), "<entities><entity name=\"smx_wall\" filename=\"" +
                                                           SceneWorld::Mesh("flat.mesh") + "\"/></entities>" +
                                                           technique));
    EXPECT_TRUE(m_world.assets.log.Contains("Mix of old and new shadow technique not supported!",
                                            cl_Logger::LEVEL_ERROR));
    EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    m_world.UnloadScene();

    // An slx_ light without the other kind is accepted. It gets textures of one 32-bit float
    // channel and has self-shadowing turned off.
    m_world.LoadScene(Lights(Light("slx_sun"), technique));
    EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED);
    EXPECT_EQ(m_world.SceneManager().getShadowTextureConfigList().front().format, Ogre::PF_FLOAT32_R);
    EXPECT_FALSE(m_world.SceneManager().getShadowTextureSelfShadow());
}

TEST_F(SceneLights, ShadowsTheLoadLeftOutStayOutWhenTheSceneTurnsShadowsOn)
{
    // The scene manager turns shadows on after every load: only those the load set up may come on.
    const std::string technique = R"(<shadowTechnique tex_size="1024" tex_count="1"/>)";
    const std::string mixed = "<entities><entity name=\"smx_wall\" filename=\"" +
                              SceneWorld::Mesh("flat.mesh") + "\"/></entities>" + technique;
    // Each row but the first lacks one condition for shadows: textures to draw into, a single
    // technique, or a light that casts them. Turning shadows on later must not make up for it.
    const struct
    {
        const char* name;
        std::string lights;
        std::string more;
        Ogre::ShadowTechnique shadows;
    } cases[] = {
        {"set up", Light("shadowlight_sun"), technique, Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED},
        {"no shadow textures", Light("shadowlight_sun"),
         R"(<shadowTechnique tex_size="1024" tex_count="0"/>)", Ogre::SHADOWTYPE_NONE},
        {"both techniques", Light("shadowlight_sun"), mixed, Ogre::SHADOWTYPE_NONE},
        {"no shadow light", Light("a"), technique, Ogre::SHADOWTYPE_NONE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_world.LoadScene(Lights(c.lights, c.more));
        m_world.Scene().SetShadowsEnabled(1);
        EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), c.shadows);
        // Turning shadows off and on again checks that the decision made by the load is remembered
        // and not taken from the technique OGRE has at that moment, which is now none.
        m_world.Scene().SetShadowsEnabled(0);
        EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
        m_world.Scene().SetShadowsEnabled(1);
        EXPECT_EQ(m_world.SceneManager().getShadowTechnique(), c.shadows) << "on again";
        m_world.UnloadScene();
    }
}

TEST_F(SceneLights, ALightTakesItsTypeSwitchColoursAttenuationTargetAndCookie)
{
    // The texture has to exist before the load, because the loader looks a cookie up while it
    // reads the light and logs an error if it is not found.
    m_world.textures.AddTexture("window.png", 8, 8);
    m_world.LoadScene(Lights(
        Light("spot", R"(type="Spot" hotspot="20" falloff="40" on="TRUE")", R"(<color r="1" g="0.5" b="0"/>
            <specular r="0" g="0" b="1" a="0.5"/><attenuation range="300" constant="1" linear="0.5" quadratic="0.25"/>
            <position x="0" y="100" z="0"/><target name="spot_target"><position x="10" y="0" z="0"/></target>
            <cookie texture="window.png"/>)") +
        Light("sun", R"(type="directional")") + Light("moon", R"(type="moonlight" on="yes")") +
        Light("shadowlight_sun", R"(type="omni" on="true")")));
    const Ogre::Light& spot = Get("spot");
    EXPECT_EQ(spot.getType(), Ogre::Light::LT_SPOTLIGHT);
    EXPECT_FLOAT_EQ(spot.getSpotlightInnerAngle().valueDegrees(), 20.0f);
    EXPECT_FLOAT_EQ(spot.getSpotlightOuterAngle().valueDegrees(), 40.0f);
    // The falloff attribute of the document is the outer angle, 40 degrees here. OGRE's own
    // falloff, the exponent between the two cones, is a different value and stays at 1.
    EXPECT_EQ(spot.getSpotlightFalloff(), 1.0f);
    EXPECT_TRUE(spot.getVisible()) << "on is read without regard to case";
    EXPECT_FALSE(spot.getCastShadows());
    EXPECT_EQ(spot.getDiffuseColour(), Ogre::ColourValue(1, 0.5f, 0));
    EXPECT_EQ(spot.getSpecularColour(), Ogre::ColourValue(0, 0, 1, 0.5f));
    EXPECT_EQ(spot.getAttenuationRange(), 300.0f);
    EXPECT_EQ(spot.getAttenuationConstant(), 1.0f);
    EXPECT_EQ(spot.getAttenuationLinear(), 0.5f);
    EXPECT_EQ(spot.getAttenuationQuadric(), 0.25f);
    // The light hangs on a scene node of its own name. The target becomes a node too, and the
    // light's node keeps turning its negative z axis towards it.
    const Ogre::SceneNode* node = spot.getParentSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "spot");
    EXPECT_EQ(node->getAutoTrackTarget(), m_world.SceneManager().getSceneNode("spot_target"));
    EXPECT_EQ(node->getAutoTrackLocalDirection(), Ogre::Vector3::NEGATIVE_UNIT_Z);
    EXPECT_EQ(Ogre::any_cast<std::string>(spot.getUserObjectBindings().getUserAny()), "window.png");

    EXPECT_EQ(Get("sun").getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_FALSE(Get("sun").getVisible()) << "without on a light is off";
    EXPECT_EQ(Get("moon").getType(), Ogre::Light::LT_POINT) << "another word leaves OGRE's point light";
    // Being on takes the word true in upper or lower case; "yes" counts as off.
    EXPECT_FALSE(Get("moon").getVisible());
    EXPECT_TRUE(Get("shadowlight_sun").getCastShadows());
    EXPECT_TRUE(m_world.loader.HasDepthShadows());
    // The loader's messages about a slip begin with the scene's name, so no such line means that
    // the whole document was accepted.
    for (const LogCapture::Line& line : m_world.assets.log.Lines())
        EXPECT_EQ(line.text.find("Scene 'scenes_a'"), std::string::npos) << line.text;

    // The reference spot points to a light that the unload destroys, so the checks after this go
    // by name.
    m_world.UnloadScene();
    EXPECT_FALSE(m_world.SceneManager().hasLight("spot"));
    EXPECT_TRUE(m_world.Scene().GetLights().empty());
}

TEST_F(SceneLights, ACookieOfNoNameIsLoggedAndTheSpotShowsNone)
{
    // The scene manager hands a spot's cookie to the materials as it draws: a texture of no name would
    // throw out of the frame.
    m_world.LoadScene(
        Lights(Light("spot", R"(type="spot" hotspot="20" falloff="40")", R"(<cookie texture=""/>)")));
    EXPECT_TRUE(m_world.assets.log.Contains(
        "Scene 'scenes_a', light 'spot': its cookie '' is no texture of the game.", cl_Logger::LEVEL_ERROR));
    // The light itself is kept; the bad cookie costs it the cookie alone.
    ASSERT_TRUE(m_world.SceneManager().hasLight("spot"));
    // The type is compared without reading the value, since any_cast to a string fails on a value
    // that holds none.
    EXPECT_NE(Get("spot").getUserObjectBindings().getUserAny().type(), typeid(std::string));
}

TEST_F(SceneLights, AMalformedLightIsLeftOutNamingSceneAndLight)
{
    // Each message names the scene and the light, except for the target: it has no name to give,
    // so it is known by its tag alone.
    const struct
    {
        std::string light;
        const char* logged;
    } cases[] = {
        {Light("spot", R"(type="spot" hotspot="20")"),
         "Scene 'scenes_a', light 'spot': 'falloff' is missing; left out."},
        {Light("lamp", ""), "Scene 'scenes_a', light 'lamp': 'type' is missing; left out."},
        {Light("lamp", R"(type="omni")", R"(<attenuation range="1" constant="1"/>)"),
         "Scene 'scenes_a', light 'lamp': its attenuation needs the numbers range, constant, linear and "
         "quadratic"},
        {Light("lamp", R"(type="omni")", R"(<cookie texture="nowhere.png"/>)"),
         "Scene 'scenes_a', light 'lamp': its cookie 'nowhere.png' is no texture of the game."},
        {Light("lamp", R"(type="omni")", "<target/>"),
         "Scene 'scenes_a', 'target': 'name' is missing; left out."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.light);
        // Several cases use the name lamp, so a message left from an earlier case must not be
        // taken for this one's.
        m_world.assets.log.Clear();
        m_world.LoadScene(Lights(c.light + Light("after")));
        EXPECT_TRUE(m_world.assets.log.Contains(c.logged, cl_Logger::LEVEL_ERROR));
        // The light behind the malformed one shows that the loader goes on with the list after a
        // slip.
        EXPECT_TRUE(m_world.SceneManager().hasLight("after"));
        m_world.UnloadScene();
    }
}
