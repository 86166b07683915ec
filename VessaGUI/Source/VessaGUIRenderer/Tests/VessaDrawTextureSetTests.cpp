/*
 * Tests how a texture set holds its RHI references and how a material proxy answers parameters,
 * using reference counts, live-proxy counts and the log of render commands as evidence. The
 * helpers make small textures, run a body on the render thread, or read one parameter back through
 * the proxy interface. Work is queued from the game thread and then flushed, so the checks that
 * follow see a settled render-thread state. Objects that must outlive a garbage collection are
 * rooted by hand, and the tests release them at the end.
 */
#include "VessaDrawTextureSet.h"
#include "VessaUIMaterialProxy.h"

#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
FTextureRHIRef MakeTextureDrawTextureSet(const TCHAR* Name)
{
	return RHICreateTexture(FRHITextureCreateDesc::Create2D(Name, 2, 2, PF_B8G8R8A8));
}

// UpdateResource only queues the creation of the render resource, so the flush is what lets
// callers use the resource at once. The texture comes back unrooted: a caller that needs it across
// a collection must root it.
UTexture2D* MakeUploadedTexture()
{
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8);
	Texture->UpdateResource();
	FlushRenderingCommands();
	return Texture;
}

// Blocks until Body has run, which is why callers may capture locals by reference. Call it from
// the game thread, since it enqueues and then waits.
template <typename F>
void OnRenderThread(F&& Body)
{
	ENQUEUE_RENDER_COMMAND(VessaUITestCommand)(std::forward<F>(Body));
	FlushRenderingCommands();
}
}

// Follows one texture's reference count through copy, self-assignment, move and release.
// Expectations are relative to a baseline, so they hold whatever the absolute count is.
TEST(VessaDrawTextureSet, CopiesAndMovesKeepTheCountsTheirRulesPromise)
{
	FTextureRHIRef Main = MakeTextureDrawTextureSet(TEXT("Main"));
	FTextureRHIRef Clip = MakeTextureDrawTextureSet(TEXT("Clip"));
	UTexture2D* Weak = UTexture2D::CreateTransient(2, 2);
	FVessaDrawTextureSet Source;
	Source.bHasDrawTextures = 1;
	Source.MainTexture = Weak;
	Source.MainTextureRHI = Main;
	Source.ClipMask1SamplerRHI = GetDefaultSampler();
	Source.ClipDataRHI = Clip;
	Source.FontAtlasInfo = FVector4f(2, 3, 4, 5);
	Source.BlendMode = EVessaUIBlendMode::Screen;
	// The baseline already includes the reference held by Source, next to the local Main. If those
	// are the only two it is 2: the copy makes it 3, the moves leave it at 3, and releasing both
	// remaining holders brings it to 1, which is MainCount - 1.
	const uint32 MainCount = Main.GetRefCount();

	FVessaDrawTextureSet Copy(Source);
	EXPECT_EQ(Main.GetRefCount(), MainCount + 1);
	EXPECT_EQ(Copy.FontAtlasInfo, FVector4f(2, 3, 4, 5));
	EXPECT_EQ(Copy.BlendMode, EVessaUIBlendMode::Screen);
	Copy.CopyFrom(Source);
	EXPECT_EQ(Main.GetRefCount(), MainCount + 1) << "copying onto equal resources changes no count";
	// Through a reference, as self-assignment happens in real code.
	const FVessaDrawTextureSet& SameSet = Copy;
	// An assignment that dropped its old references before reading the source would empty the set
	// here and lower the count.
	Copy = SameSet;
	EXPECT_EQ(Main.GetRefCount(), MainCount + 1);

	FVessaDrawTextureSet Moved(std::move(Source));
	EXPECT_EQ(Main.GetRefCount(), MainCount + 1) << "a move hands the reference over";
	EXPECT_EQ(Moved.MainTextureRHI.GetReference(), Main.GetReference());
	EXPECT_EQ(Moved.ClipMask1SamplerRHI.GetReference(), GetDefaultSampler());
	EXPECT_FALSE(Source.MainTextureRHI.IsValid());
	EXPECT_FALSE(Source.ClipDataRHI.IsValid());
	EXPECT_FALSE(Source.ClipMask1SamplerRHI.IsValid());
	EXPECT_EQ(Source.MainTexture.Get(), Weak) << "weak references stay in the source";
	EXPECT_EQ(Source.bHasDrawTextures, 1);

	FVessaDrawTextureSet Target;
	Target.MainTextureRHI = Clip;
	// Clip is held here by the local, by Copy and Moved as clip data, and by Target as its main
	// texture. The move replaces Target's main and passes Moved's clip reference on, so exactly
	// one holder goes.
	const uint32 ClipCount = Clip.GetRefCount();
	Target = std::move(Moved);
	EXPECT_EQ(Clip.GetRefCount(), ClipCount - 1) << "the target's old main went; the clip data came without a new reference";
	EXPECT_EQ(Target.MainTextureRHI.GetReference(), Main.GetReference());
	Target.ReleaseResources();
	Copy.ReleaseResources();
	EXPECT_EQ(Main.GetRefCount(), MainCount - 1) << "only the set that was moved from had one more, and it gave it away";
}

TEST(VessaDrawTextureSet, RefreshTakesStableReferencesAndTheCurrentSamplers)
{
	UTexture2D* Font = MakeUploadedTexture();
	UTexture2D* Mask = MakeUploadedTexture();
	Font->AddToRoot();
	Mask->AddToRoot();
	FVessaDrawTextureSet Set;
	Set.FontTexture = Font;
	Set.ClipMaskTexture1 = Mask;
	Set.MainTextureRHI = MakeTextureDrawTextureSet(TEXT("Stale"));
	// Resolving turns the weak references into plain pointers on the game thread, and the
	// render-thread update works from that array. Slot 0 is the main texture, 1 the font and 8 the
	// first clip mask.
	const FVessaDrawTextureSet::FResolvedTextures Textures = Set.ResolveTextures();
	EXPECT_EQ(Textures[0], nullptr);
	EXPECT_EQ(Textures[1], Font);
	EXPECT_EQ(Textures[8], Mask);
	OnRenderThread([&Set, Textures] { Set.UpdateRenderResources(Textures); });

	EXPECT_FALSE(Set.MainTextureRHI.IsValid()) << "a missing main texture empties its slots";
	EXPECT_FALSE(Set.MainSamplerRHI.IsValid());
	// The set must hold the texture's reference object, not the texture behind it: the object
	// stays the same when the resource is remade and is pointed at the new texture.
	EXPECT_EQ(Set.FontTextureRHI.GetReference(), Font->TextureReference.TextureReferenceRHI.GetReference());
	EXPECT_NE(Set.FontSamplerRHI.GetReference(), nullptr);
	EXPECT_EQ(Set.ClipMask1RHI.GetReference(), Mask->TextureReference.TextureReferenceRHI.GetReference());
	EXPECT_NE(Set.ClipMask1SamplerRHI.GetReference(), nullptr);

	// The extra record takes the resource's own texture, so it misses a later remake.
	FVessaDrawExtraTextures Extra;
	Extra.Texture0 = Font;
	OnRenderThread([&Extra] { Extra.UpdateRenderResources(); });
	FRHITexture* Current = nullptr;
	OnRenderThread([&Current, Font] { Current = Font->GetResource()->TextureRHI; });
	EXPECT_EQ(Extra.Texture0RHI.GetReference(), Current);
	EXPECT_NE(Extra.Texture0RHI.GetReference(), Font->TextureReference.TextureReferenceRHI.GetReference());
	EXPECT_FALSE(Extra.Texture1RHI.IsValid());
	Font->RemoveFromRoot();
	Mask->RemoveFromRoot();
}

namespace
{
// Returns -1 when the proxy has no answer, so a test value must not be -1 or a miss would look
// like a hit.
float ScalarOf(const FMaterialRenderProxy& Proxy, const TCHAR* Name,
	EMaterialParameterAssociation Association = EMaterialParameterAssociation::GlobalParameter)
{
	FMaterialParameterValue Value;
	if (!Proxy.GetParameterValue(EMaterialParameterType::Scalar, FMaterialParameterInfo(FName(Name), Association), Value, FMaterialRenderContext()))
		return -1.f;
	return Value.AsScalar();
}

// Null means either that no value was found or that the value found was null; the two can't be
// told apart here.
UTexture* TextureOf(const FMaterialRenderProxy& Proxy, const TCHAR* Name)
{
	FMaterialParameterValue Value;
	if (!Proxy.GetParameterValue(EMaterialParameterType::Texture, FMaterialParameterInfo(FName(Name)), Value, FMaterialRenderContext()))
		return nullptr;
	return Value.AsTexture();
}
}

TEST(VessaUIMaterialProxy, AnswersItsGlobalParametersAndForwardsTheRest)
{
	UMaterial* Material = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
	Material->AddToRoot();
	UTexture2D* Own = UTexture2D::CreateTransient(2, 2);
	Own->AddToRoot();
	Material->ScalarParameterDefaults.Add(FName(TEXT("Glow")), 0.25f);
	// The material has its own value for a name the set also holds. The three values 0.5, 1 and 2
	// differ, so each read below shows which source answered.
	Material->ScalarParameterDefaults.Add(FName(TEXT("VessaUI_IsRenderByVessaUIRenderer")), 0.5f);
	Material->TextureParameterDefaults.Add(FName(TEXT("VessaUI_MainTexture")), Own);
	// The material's own proxy is made on the game thread before the render thread asks for it.
	Material->GetRenderProxy();
	FlushRenderingCommands();

	TSharedPtr<FVessaUIMaterialProxy> Proxy = FVessaUIMaterialProxy::Create(Material);
	EXPECT_EQ(Proxy->GetMaterialName(), Material->GetName());
	FVessaUIMaterialParameterSet Set;
	Set.SetScalar(FName(TEXT("VessaUI_IsRenderByVessaUIRenderer")), 1.f);
	Set.SetTexture(FName(TEXT("VessaUI_MainTexture")), nullptr);
	Set.SetScalar(FName(TEXT("VessaUI_IsRenderByVessaUIRenderer")), 2.f);
	// An assert rather than an expectation: a duplicate entry would make the later reads depend on
	// which one is found first. The second SetScalar overwrote 1 with 2.
	ASSERT_EQ(Set.Scalars.Num(), 1) << "a name occurs once";
	SetRenderCommandLogging(true);
	Proxy->SetParameters(Set);
	Proxy->SetParameters(Set);
	FlushRenderingCommands();
	const TArray<FString> Log = TakeRenderCommandLog();
	SetRenderCommandLogging(false);
	EXPECT_EQ(Log.FilterByPredicate([](const FString& Name) { return Name == TEXT("VessaUIMaterialProxySetParameters"); }).Num(), 2)
		<< "equal sets are sent too: the caller compares";
	EXPECT_TRUE(Proxy->GetGameThreadParameters().Equals(Set));

	EXPECT_EQ(ScalarOf(*Proxy, TEXT("VessaUI_IsRenderByVessaUIRenderer")), 2.f);
	EXPECT_EQ(ScalarOf(*Proxy, TEXT("Glow")), 0.25f) << "an absent scalar answers the material's value";
	EXPECT_EQ(ScalarOf(*Proxy, TEXT("VessaUI_IsRenderByVessaUIRenderer"), EMaterialParameterAssociation::LayerParameter), 0.5f)
		<< "only global parameters come from the set";
	EXPECT_EQ(TextureOf(*Proxy, TEXT("VessaUI_MainTexture")), Own) << "a null texture entry falls through";
	EXPECT_EQ(Proxy->GetMaterialNoFallback(ERHIFeatureLevel::SM5), Material->GetRenderProxy()->GetMaterialNoFallback(ERHIFeatureLevel::SM5));

	TSharedPtr<FVessaUIMaterialProxy> Bare = FVessaUIMaterialProxy::Create(nullptr);
	EXPECT_EQ(Bare->GetMaterialName(), FString(TEXT("VessaUIMaterialProxy")));
	// A proxy without a material falls back to the default surface material.
	const FMaterialRenderProxy* Default = UMaterial::GetDefaultMaterial(MD_Surface)->GetRenderProxy();
	EXPECT_EQ(Bare->GetMaterialNoFallback(ERHIFeatureLevel::SM5), Default->GetMaterialNoFallback(ERHIFeatureLevel::SM5));

	// Sync re-caches only when the material's proxy moved on.
	OnRenderThread([&Proxy, Material] {
		Proxy->SyncWithMaterial(ERHIFeatureLevel::SM5);
		// The count is taken after a first sync, because that one may or may not have to cache.
		// The second sync must leave it alone, and the one after the invalidation must add exactly
		// one.
		const uint32 Updates = Proxy->GetNumCacheUpdates();
		Proxy->SyncWithMaterial(ERHIFeatureLevel::SM5);
		EXPECT_EQ(Proxy->GetNumCacheUpdates(), Updates);
		Material->GetRenderProxy()->InvalidateUniformExpressionCache(false);
		Proxy->SyncWithMaterial(ERHIFeatureLevel::SM5);
		EXPECT_EQ(Proxy->GetNumCacheUpdates(), Updates + 1);
	});
	// Deletion is queued to the render thread, so the flush lets it finish before the material and
	// texture lose their roots.
	Proxy.Reset();
	Bare.Reset();
	FlushRenderingCommands();
	Own->RemoveFromRoot();
	Material->RemoveFromRoot();
}

TEST(VessaUIMaterialProxy, TheLastReferenceDeletesOnTheRenderThread)
{
	// Runs deletions still queued from earlier work first; otherwise they could lower the live
	// count in the middle of the test.
	FlushRenderingCommands();
	const int32 Before = FMaterialRenderProxy::GetNumLiveProxies();
	TSharedPtr<FVessaUIMaterialProxy> Proxy = FVessaUIMaterialProxy::Create(nullptr);
	EXPECT_EQ(FMaterialRenderProxy::GetNumLiveProxies(), Before + 1);
	SetRenderCommandLogging(true);
	Proxy.Reset();
	EXPECT_EQ(FMaterialRenderProxy::GetNumLiveProxies(), Before + 1) << "not before the render thread gets there";
	FlushRenderingCommands();
	const TArray<FString> Log = TakeRenderCommandLog();
	SetRenderCommandLogging(false);
	EXPECT_EQ(FMaterialRenderProxy::GetNumLiveProxies(), Before);
	EXPECT_TRUE(Log.Contains(FString(TEXT("VessaUIMaterialProxyDelete"))));
}

// Material and Doomed are left unrooted so that the collection destroys them, while Kept is
// rooted. This also shows that a proxy doesn't keep its material or textures alive.
TEST(VessaUIMaterialProxy, CollectionLetsGoOfDeadMaterialsAndTexturesKeepingTheRest)
{
	UMaterial* Material = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
	UTexture2D* Kept = UTexture2D::CreateTransient(2, 2);
	Kept->AddToRoot();
	UTexture2D* Doomed = UTexture2D::CreateTransient(2, 2);
	TSharedPtr<FVessaUIMaterialProxy> Proxy = FVessaUIMaterialProxy::Create(Material);
	FVessaUIMaterialParameterSet Set;
	Set.SetTexture(FName(TEXT("VessaUI_MainTexture")), Doomed);
	Set.SetTexture(FName(TEXT("VessaUI_FontTexture")), Kept);
	Set.SetTexture(FName(TEXT("VessaUI_ClipMaskTexture0")), nullptr);
	Set.SetScalar(FName(TEXT("VessaUI_IsRenderByVessaUIRenderer")), 1.f);
	Proxy->SetParameters(Set);
	FlushRenderingCommands();

	// Leaves a registry entry whose proxy is already deleted. Entries are pruned by the
	// collection, not by the deletion, so the count read below is above 1.
	TSharedPtr<FVessaUIMaterialProxy> Gone = FVessaUIMaterialProxy::Create(nullptr);
	Gone.Reset();
	FlushRenderingCommands();
	const int32 Registered = FVessaUIMaterialProxy::GetNumRegistered();

	SetRenderCommandLogging(true);
	// From here on Material and Doomed point to destroyed objects and must not be dereferenced.
	CollectGarbage();
	FlushRenderingCommands();
	const TArray<FString> Log = TakeRenderCommandLog();
	SetRenderCommandLogging(false);
	EXPECT_TRUE(Log.Contains(FString(TEXT("VessaUIMaterialProxyLetGo"))));
	EXPECT_EQ(FVessaUIMaterialProxy::GetNumRegistered(), 1) << "dead proxies' entries went";
	EXPECT_GT(Registered, 1);

	EXPECT_EQ(Proxy->GetGameThreadMaterial(), nullptr);
	EXPECT_EQ(Proxy->GetMaterialInterface(), nullptr);
	const FMaterialRenderProxy* Default = UMaterial::GetDefaultMaterial(MD_Surface)->GetRenderProxy();
	EXPECT_EQ(Proxy->GetMaterialNoFallback(ERHIFeatureLevel::SM5), Default->GetMaterialNoFallback(ERHIFeatureLevel::SM5));
	// Reading render-thread state from the game thread works here because the flush above has
	// emptied the queue.
	const FVessaUIMaterialParameterSet& After = Proxy->GetRenderThreadParameters();
	// Three textures went in as Doomed, Kept and null. Only Doomed is removed and the others keep
	// their order, so Kept moves to index 0 and the null entry to index 1. The assert guards the
	// indexing below.
	ASSERT_EQ(After.Textures.Num(), 2);
	EXPECT_EQ(After.Textures[0].Name, FName(TEXT("VessaUI_FontTexture")));
	EXPECT_EQ(After.Textures[1].Name, FName(TEXT("VessaUI_ClipMaskTexture0"))) << "a null entry is not dead";
	EXPECT_EQ(ScalarOf(*Proxy, TEXT("VessaUI_IsRenderByVessaUIRenderer")), 1.f) << "the UI parameters stay";

	// Nothing dead: the next collection sends nothing.
	SetRenderCommandLogging(true);
	CollectGarbage();
	FlushRenderingCommands();
	EXPECT_FALSE(TakeRenderCommandLog().Contains(FString(TEXT("VessaUIMaterialProxyLetGo"))));
	SetRenderCommandLogging(false);
	Proxy.Reset();
	FlushRenderingCommands();
	Kept->RemoveFromRoot();
}
