/*
 * Checks when a MeshRenderer keeps using a shared material and when it gets its own. Reading
 * through material() makes a private clone, which then also stands in for sharedMaterial(), while
 * SetSharedMaterial goes back to sharing. Two renderers on one material show that changes to the
 * clone reach neither the original nor the other renderer.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace {

class MaterialTest : public EngineTest {};

TEST_F(MaterialTest, InstanceIsClonedOnceAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>(ShaderKind::Tube);
    shared->color = {0, 0, 1, 1};
    shared->mainTexture = std::make_shared<Texture2D>(1, 1);
    shared->SetFloat("_StartingTime", 2.0f);

    MeshRenderer& a = SceneObject::Create("a").AddComponent<MeshRenderer>();
    MeshRenderer& b = SceneObject::Create("b").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    Material& own = a.material();
    EXPECT_EQ(&a.material(), &own) << "cloned on first access only";
    EXPECT_EQ(a.sharedMaterial().get(), &own);
    EXPECT_TRUE(a.HasMaterialInstance());
    EXPECT_EQ(own.shader, ShaderKind::Tube);
    EXPECT_EQ(own.mainTexture, shared->mainTexture) << "the texture is shared, not copied";
    EXPECT_EQ(own.GetFloat("_StartingTime"), 2.0f);

    // Changes a colour, a named float and a texture offset, since each is stored apart and any of
    // them could leak into the original.
    own.color = {1, 0, 0, 1};
    own.SetFloat("_StartingTime", 5.0f);
    own.mainTextureOffset = {0.5f, 0};
    EXPECT_EQ(shared->color, Color(0, 0, 1, 1));
    EXPECT_EQ(shared->GetFloat("_StartingTime"), 2.0f);
    EXPECT_EQ(shared->mainTextureOffset, Vec2(0));
    EXPECT_EQ(b.sharedMaterial(), shared);

    // Setting a shared material again drops the private copy.
    a.SetSharedMaterial(shared);
    // The reference own belonged to the dropped copy, so it is not used after this point.
    EXPECT_FALSE(a.HasMaterialInstance());
    EXPECT_EQ(a.sharedMaterial(), shared);
}

TEST_F(MaterialTest, FloatsDefaultToZeroAndRendererWithoutMaterialGetsALitOne) {
    Material m;
    // A float that was never set reads as 0, so only HasFloat can tell it from one set to 0.
    EXPECT_EQ(m.GetFloat("_Position"), 0.0f);
    EXPECT_FALSE(m.HasFloat("_Position"));
    m.SetFloat("_Position", -3.5f);
    EXPECT_EQ(m.GetFloat("_Position"), -3.5f);

    MeshRenderer& r = SceneObject::Create("r").AddComponent<MeshRenderer>();
    EXPECT_EQ(r.material().shader, ShaderKind::Lit);
}

}  // namespace
