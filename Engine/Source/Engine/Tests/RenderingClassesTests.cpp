/*
 * Checks textures, render targets, PNG coding and materials by changing objects on the game thread
 * and reading back texels, pixels or parameter values. Resources and material proxies change
 * through commands queued for the render thread, so a check has to follow FlushRenderingCommands
 * or an immediate update, except where a test shows that a value has not moved yet. The material
 * tests build their materials with NewMaterial, and one of them asks for the test shader
 * registered here. The package test mounts a temporary folder as game content and takes it away at
 * the end.
 */
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "ImageUtils.h"
#include "RHI.h"
#include "MaterialShader.h"
#include "Materials/MaterialInterface.h"
#include "RenderingThread.h"
#include "TextureResource.h"

#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "UObject/UObjectGlobals.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The UI's filter for its material shaders: UI-domain materials, or surface materials whose
// only shading model is Unlit.
class FTestUIMaterialPS : public FMaterialShader
{
	DECLARE_SHADER_TYPE(FTestUIMaterialPS, Material);

public:
	FTestUIMaterialPS() = default;
	// Binding goes by name against the parameters the entry point declares. That list holds _Gamma
	// alone, so Unused stays unbound, which the filter test checks.
	explicit FTestUIMaterialPS(const FShaderCompiledInitializer& I) : FMaterialShader(I) { Gamma.Bind(I.ParameterMap, TEXT("_Gamma")); Unused.Bind(I.ParameterMap, TEXT("_Unused")); }
	static bool ShouldCompilePermutation(const FMaterialShaderPermutationParameters& P)
	{
		return P.MaterialParameters.MaterialDomain == MD_UI
			|| (P.MaterialParameters.MaterialDomain == MD_Surface && P.MaterialParameters.ShadingModels.HasOnlyShadingModel(MSM_Unlit));
	}
	FShaderParameter Gamma;
	FShaderParameter Unused;
};

// The shader's body as a C++ function: it copies the bound _Gamma vector to the first colour
// output.
bool TestUIMaterialPS(const FPixelShaderInput&, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	Out.Color[0] = B.GetVector(TEXT("_Gamma"));
	return true;
}
// The path and "MainPS" must match the registration on the next line, since that pair ties the
// function to the class.
IMPLEMENT_SHADER_ENTRY_POINT("/Tests/Private/UIMaterial", "MainPS", &TestUIMaterialPS, TEXT("_Gamma"))
IMPLEMENT_MATERIAL_SHADER_TYPE(, FTestUIMaterialPS, TEXT("/Tests/Private/UIMaterial"), TEXT("MainPS"), SF_Pixel);

// Adds the given models to the material's set and leaves its other properties at the class
// defaults. The material lives in the transient package, so it belongs to no asset.
UMaterial* NewMaterial(EMaterialDomain Domain, std::initializer_list<EMaterialShadingModel> Models)
{
	UMaterial* M = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
	M->MaterialDomain = Domain;
	for (EMaterialShadingModel S : Models) M->ShadingModels.AddShadingModel(S);
	return M;
}
}

TEST(RenderingClasses, TransientTextureMipsReachTheResourceThroughItsStableReference)
{
	UTexture2D* T = UTexture2D::CreateTransient(4, 2, PF_B8G8R8A8);
	ASSERT_NE(T, nullptr);
	// Creating the texture only fills its platform data; the resource comes with UpdateResource.
	EXPECT_EQ(T->GetResource(), nullptr);
	// A zero width is refused with null instead of giving an empty texture.
	EXPECT_EQ(UTexture2D::CreateTransient(0, 2), nullptr);
	uint8* Texels = static_cast<uint8*>(T->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	// 4 x 2 texels of 4 bytes make 32 bytes.
	ASSERT_EQ(T->GetPlatformData()->Mips[0].BulkData.GetBulkDataSize(), 32);
	const FColor Red(255, 0, 0, 255);
	// Texel 5 in rows of 4 is x 1, y 1, the place read back below. FColor lies in memory as B, G,
	// R, A, which matches the pixel format, so it can be copied as it is.
	std::memcpy(Texels + 4 * 5, &Red, 4);
	T->GetPlatformData()->Mips[0].BulkData.Unlock();
	// Taken before a resource exists, to show that an early holder of the reference sees the later
	// textures through it.
	FRHITextureReference* Reference = T->TextureReference.TextureReferenceRHI;
	T->UpdateResource();
	FlushRenderingCommands();
	ASSERT_NE(T->GetResource(), nullptr);
	FRHITexture* RHI = T->GetResource()->TextureRHI;
	ASSERT_NE(RHI, nullptr);
	EXPECT_EQ(RHI->ReadTexel(1, 1), FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Reference->GetReferencedTexture(), RHI);
	T->UpdateResource();
	FlushRenderingCommands();
	// A second update keeps the reference object and changes only the texture it points to. Code
	// that holds the reference need not be told of the new one.
	EXPECT_EQ(T->TextureReference.TextureReferenceRHI.GetReference(), Reference);
	EXPECT_NE(Reference->GetReferencedTexture(), RHI);

	UTexture2DArray* A = UTexture2DArray::CreateTransient(2, 2, 3, PF_R8G8B8A8);
	ASSERT_NE(A, nullptr);
	// The three slices share one mip's bulk data: 2 x 2 texels x 4 bytes x 3 = 48.
	EXPECT_EQ(A->GetPlatformData()->Mips[0].BulkData.GetBulkDataSize(), 48);
	A->UpdateResource();
	FlushRenderingCommands();
	EXPECT_EQ(A->GetResource()->TextureRHI->GetDesc().ArraySize, 3);
}

// Listeners learn on the render thread that a texture's resource was re-made, once the new
// resource is the one GetResource gives there; writing texels into the resource it has is no
// replacement and says nothing.
TEST(RenderingClasses, ARemadeResourceIsAnnouncedOnTheRenderThread)
{
	UTexture2D* T = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8);
	ASSERT_NE(T, nullptr);
	// Keeps what the listener saw at the moment of the call, because the checks run later on the
	// game thread. Resource shows whether the new one was already in place.
	struct FHeard
	{
		UTexture* Texture;
		FTextureResource* Resource;
		bool bOnRenderThread;
	};
	TArray<FHeard> Heard;
	FDelegateHandle Handle;
	// The listener is added by a render command queued ahead of UpdateResource, so it is in place
	// for the first announcement. Heard and Handle are captured by reference and must outlive the
	// listener.
	ENQUEUE_RENDER_COMMAND(ListenForRemadeTextures)([&Heard, &Handle] {
		Handle = UTexture::OnResourceReplacedRenderThread().AddLambda([&Heard](UTexture* Texture) {
			Heard.Add({Texture, Texture->GetResource(), IsInRenderingThread()});
		});
	});
	T->UpdateResource();
	FlushRenderingCommands();
	FTextureResource* First = T->GetResource();
	// The first resource a texture gets is announced as well, not just later replacements.
	ASSERT_EQ(Heard.Num(), 1);
	EXPECT_EQ(Heard[0].Texture, T);
	EXPECT_EQ(Heard[0].Resource, First);
	EXPECT_TRUE(Heard[0].bOnRenderThread);

	uint8 Texel[4] = {1, 2, 3, 4};
	const FUpdateTextureRegion2D Region(0, 0, 0, 0, 1, 1);
	// Region is a single texel, so the row pitch and the texel size are both 4 bytes. The flush
	// that follows runs the update while Texel and Region are still in scope.
	T->UpdateTextureRegions(0, 1, &Region, 4, 4, Texel);
	FlushRenderingCommands();
	EXPECT_EQ(Heard.Num(), 1);

	T->UpdateResource();
	FlushRenderingCommands();
	ASSERT_EQ(Heard.Num(), 2);
	EXPECT_EQ(Heard[1].Resource, T->GetResource());
	EXPECT_NE(Heard[1].Resource, nullptr);
	// Removal is queued too, and the flush after it must finish before the test returns. A
	// listener left behind would write to a Heard that no longer exists.
	ENQUEUE_RENDER_COMMAND(StopListening)([&Handle] { UTexture::OnResourceReplacedRenderThread().Remove(Handle); });
	FlushRenderingCommands();
}

TEST(RenderingClasses, RenderTargetsReadBackAsStoredOrEncoded)
{
	EXPECT_EQ(int32(RTF_RGBA8), 2);
	EXPECT_EQ(GetPixelFormatFromRenderTargetFormat(RTF_RGBA8), PF_B8G8R8A8);
	UTextureRenderTarget2D* RT = NewObject<UTextureRenderTarget2D>(GetTransientPackage(), UTextureRenderTarget2D::StaticClass());
	// 2.0 and -1 lie outside 0 to 1, so a float target can hold them and the conversion to FColor
	// has to clamp them.
	RT->ClearColor = FLinearColor(0.5f, 2.0f, -1.f, 1.f);
	RT->InitCustomFormat(4, 4, PF_FloatRGBA, true);
	RT->UpdateResourceImmediate(true);
	TArray<FColor> Pixels;
	ASSERT_TRUE(RT->GameThread_GetRenderTargetResource()->ReadPixels(Pixels));
	ASSERT_EQ(Pixels.Num(), 16);
	// Float pixels are sRGB-encoded on the way out: linear 0.5 becomes about 0.735, and times 255
	// that rounds to 188. 2.0 clamps to 255 and -1 to 0.
	EXPECT_EQ(Pixels[5], FColor(188, 255, 0, 255));

	RT->RenderTargetFormat = RTF_RGBA8;
	// Clears the format InitCustomFormat set, so that RenderTargetFormat decides again.
	RT->OverrideFormat = PF_Unknown;
	RT->ClearColor = FLinearColor(0.5f, 0.25f, 1.f, 1.f);
	RT->ResizeTarget(3, 2);
	RT->UpdateResourceImmediate(true);
	ASSERT_TRUE(RT->GameThread_GetRenderTargetResource()->ReadPixels(Pixels));
	// The array still held 16 pixels; the read replaces them with the 3 x 2 = 6 of the resized
	// target.
	ASSERT_EQ(Pixels.Num(), 6);
	// An 8-bit target is read as stored, without encoding: 0.5 x 255 rounds to 128 and 0.25 x 255
	// to 64.
	EXPECT_EQ(Pixels[0], FColor(128, 64, 255, 255));
	EXPECT_EQ(RT->GameThread_GetRenderTargetResource()->GetRenderTargetTexture()->GetFormat(), PF_B8G8R8A8);
}

TEST(RenderingClasses, PNGRoundTripsAndRefusesBadBytes)
{
	// The pixel with colour 9 and alpha 0 shows that colour under full transparency survives the
	// round trip.
	TArray<FColor> Pixels = {FColor(1, 2, 3, 4), FColor(250, 0, 128, 255), FColor(9, 9, 9, 0), FColor(255, 255, 255, 255), FColor(0, 0, 0, 255),
		FColor(7, 100, 200, 50)};
	TArray<uint8> Png;
	ASSERT_TRUE(FImageUtils::PNGCompressImageArray(3, 2, Pixels, Png));
	// 4 x 2 needs eight pixels and the array has six, so the call is refused.
	EXPECT_FALSE(FImageUtils::PNGCompressImageArray(4, 2, Pixels, Png));
	// Compressed again so that the rest does not depend on what the refused call left in Png.
	ASSERT_TRUE(FImageUtils::PNGCompressImageArray(3, 2, Pixels, Png));
	int32 W = 0, H = 0;
	TArray<FColor> Back;
	ASSERT_TRUE(FImageUtils::PNGDecompressImage(Png, W, H, Back));
	EXPECT_EQ(W, 3);
	EXPECT_EQ(H, 2);
	EXPECT_TRUE(Back == Pixels);
	TArray<uint8> Truncated = Png;
	Truncated.SetNum(Png.Num() / 2);
	EXPECT_FALSE(FImageUtils::PNGDecompressImage(Truncated, W, H, Back));
	// Back held six pixels from the good decode; a failed one must leave it empty and not with
	// stale pixels.
	EXPECT_TRUE(Back.IsEmpty());
	TArray<uint8> Garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
	EXPECT_FALSE(FImageUtils::PNGDecompressImage(Garbage, W, H, Back));
}

TEST(RenderingClasses, MaterialShadersFollowTheirFilter)
{
	// The surface with Unlit and DefaultLit shows that having Unlit is not enough, and the
	// post-process case shows that Unlit does not help in another domain.
	struct FCase
	{
		EMaterialDomain Domain;
		std::initializer_list<EMaterialShadingModel> Models;
		bool bCompiled;
	} Cases[] = {{MD_UI, {MSM_DefaultLit}, true}, {MD_Surface, {MSM_Unlit}, true}, {MD_Surface, {MSM_Unlit, MSM_DefaultLit}, false},
		{MD_Surface, {MSM_DefaultLit}, false}, {MD_PostProcess, {MSM_Unlit}, false}};
	for (const FCase& C : Cases)
	{
		UMaterial* M = NewMaterial(C.Domain, C.Models);
		const FMaterial* Resource = M->GetMaterialResource();
		ASSERT_NE(Resource, nullptr);
		const TShaderRef<FTestUIMaterialPS> Shader = Resource->GetShader<FTestUIMaterialPS>();
		// A material the filter turns down still answers GetShader, with a reference that is not
		// valid; hence the test before the parameters are read.
		EXPECT_EQ(Shader.IsValid(), C.bCompiled) << int32(C.Domain);
		if (Shader.IsValid())
		{
			EXPECT_TRUE(Shader->Gamma.IsBound());
			EXPECT_FALSE(Shader->Unused.IsBound());
		}
	}
}

TEST(RenderingClasses, DynamicInstanceValuesReachTheProxyAfterAFlush)
{
	UMaterial* Base = NewMaterial(MD_UI, {MSM_Unlit});
	Base->ScalarParameterDefaults.Add(FName(TEXT("Fade")), 0.25f);
	Base->VectorParameterDefaults.Add(FName(TEXT("Tint")), FLinearColor(1, 0, 0, 1));
	UMaterialInstanceDynamic* MID = UMaterialInstanceDynamic::Create(Base, nullptr);
	FMaterialRenderProxy* Proxy = MID->GetRenderProxy();
	FlushRenderingCommands();
	// Asks the proxy and not the instance, so it sees what rendering would see. The result says
	// whether the parameter was found; Out is written either way.
	auto Scalar = [Proxy](const TCHAR* Name, float& Out) {
		FMaterialParameterValue V;
		const bool bFound = Proxy->GetParameterValue(EMaterialParameterType::Scalar, FMaterialParameterInfo(FName(Name)), V, FMaterialRenderContext());
		Out = V.AsScalar();
		return bFound;
	};
	float Value = 0.f;
	ASSERT_TRUE(Scalar(TEXT("Fade"), Value));
	EXPECT_EQ(Value, 0.25f);	// the parent's
	// Kept to show that the revision rises once changed values reach the proxy.
	const uint32 Revision = Proxy->GetRevision();

	int32 Index = INDEX_NONE;
	EXPECT_TRUE(MID->InitializeScalarParameterAndGetIndex(FName(TEXT("Fade")), 0.5f, Index));
	// Fade is the first scalar the instance overrides, so it gets index 0. The parent's default
	// does not take up a place.
	EXPECT_EQ(Index, 0);
	EXPECT_TRUE(MID->SetScalarParameterByIndex(Index, 0.75f));
	EXPECT_FALSE(MID->SetScalarParameterByIndex(-1, 9.f));
	Scalar(TEXT("Fade"), Value);
	EXPECT_EQ(Value, 0.25f);	// not before the render thread has run the commands
	FlushRenderingCommands();
	Scalar(TEXT("Fade"), Value);
	EXPECT_EQ(Value, 0.75f);
	EXPECT_GT(Proxy->GetRevision(), Revision);
	// Neither the instance nor its parent knows the name, so the lookup fails instead of reporting
	// a default.
	EXPECT_FALSE(Scalar(TEXT("Missing"), Value));

	// A layer-associated query is not the instance's: it goes to the parent.
	FMaterialParameterValue V;
	EXPECT_TRUE(Proxy->GetParameterValue(EMaterialParameterType::Scalar,
		FMaterialParameterInfo(FName(TEXT("Fade")), EMaterialParameterAssociation::LayerParameter), V, FMaterialRenderContext()));
	// The instance's own Fade is 0.75 by now, so 0.25 can only be the base material's default.
	EXPECT_EQ(V.AsScalar(), 0.25f);
	EXPECT_EQ(Proxy->GetMaterialNoFallback(ERHIFeatureLevel::SM5), Base->GetRenderMaterial());

	// Proxies go on the render thread.
	const int32 Live = FMaterialRenderProxy::GetNumLiveProxies();
	// Destroying the instance only queues the end of its proxy, so the live count drops after the
	// flush and not before.
	MID->ConditionalBeginDestroy();
	EXPECT_EQ(FMaterialRenderProxy::GetNumLiveProxies(), Live);
	FlushRenderingCommands();
	EXPECT_EQ(FMaterialRenderProxy::GetNumLiveProxies(), Live - 1);
}

TEST(RenderingClasses, UsedTexturesAreTheParameterValuesInForceThenTheFixedOnesEachOnce)
{
	UTexture2D* A = UTexture2D::CreateTransient(2, 2);
	UTexture2D* B = UTexture2D::CreateTransient(2, 2);
	UTexture2D* C = UTexture2D::CreateTransient(2, 2);
	UMaterial* Base = NewMaterial(MD_UI, {MSM_Unlit});
	Base->TextureParameterDefaults.Add(FName(TEXT("Empty")), nullptr);
	Base->TextureParameterDefaults.Add(FName(TEXT("Main")), A);
	// Holds a null and repeats A, which is already Main's value. The null is skipped and A is
	// listed once, at its first place, giving A, C.
	Base->ReferencedTextures = {nullptr, C, A};
	TArray<UTexture*> Used;
	Base->GetUsedTextures(Used, EMaterialQualityLevel::Num, true, ERHIFeatureLevel::Num, true);
	EXPECT_EQ(Used, (TArray<UTexture*>{A, C}));

	// An instance reads what it overrides in place of its parent's value.
	UMaterialInstanceDynamic* MID = UMaterialInstanceDynamic::Create(Base, nullptr);
	MID->SetTextureParameterValue(FName(TEXT("Main")), B);
	MID->GetUsedTextures(Used, EMaterialQualityLevel::High, false, ERHIFeatureLevel::SM5, false);
	// Used is refilled, not added to. B takes Main's place at the front, and A still comes last
	// because the fixed list names it.
	EXPECT_EQ(Used, (TArray<UTexture*>{B, C, A}));
}

TEST(RenderingClasses, TexturePackagesDecodeTheirPNG)
{
	// The process id keeps test runs that overlap from sharing a folder.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("engine-texture-content-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Icons");
	const FString RootDir(Root.string().c_str());
	FPackageName::RegisterMountPoint(TEXT("/Game/"), RootDir + TEXT("/"));
	const TArray<FColor> Pixels = {FColor(255, 0, 0, 255), FColor(0, 255, 0, 128), FColor(0, 0, 255, 255), FColor(9, 8, 7, 6),
		FColor(1, 1, 1, 1), FColor(200, 100, 50, 25)};
	TArray<uint8> Png;
	ASSERT_TRUE(FImageUtils::PNGCompressImageArray(3, 2, Pixels, Png));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Png, *(RootDir + TEXT("/Icons/Star.png"))));
	// SourceFile is relative to the folder of the package, where Star.png lies beside Star.json.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(
		TEXT(R"({"Objects": [{"Class": "/Script/Engine.Texture2D", "Name": "Star", "Properties": {"SourceFile": "Star.png", "SRGB": false}}]})"),
		*(RootDir + TEXT("/Icons/Star.json"))));
	// The path leads back to an image that does exist, so an empty Sly means that the path was
	// refused, not that the file was missing.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(
		TEXT(R"({"Objects": [{"Class": "/Script/Engine.Texture2D", "Name": "Sly", "Properties": {"SourceFile": "../Icons/Star.png"}}]})"),
		*(RootDir + TEXT("/Icons/Sly.json"))));

	UTexture2D* Star = LoadObject<UTexture2D>(nullptr, TEXT("/Game/Icons/Star.Star"));
	ASSERT_NE(Star, nullptr);
	EXPECT_EQ(Star->GetSizeX(), 3);
	EXPECT_EQ(Star->GetSizeY(), 2);
	EXPECT_FALSE(Star->SRGB);
	FlushRenderingCommands();
	ASSERT_NE(Star->GetResource(), nullptr);
	TArray<FColor> Read;
	ASSERT_TRUE(RHIReadSurfaceData(Star->GetResource()->TextureRHI, FIntRect(0, 0, 3, 2), Read));
	EXPECT_TRUE(Read == Pixels);

	UTexture2D* Sly = LoadObject<UTexture2D>(nullptr, TEXT("/Game/Icons/Sly.Sly"));
	ASSERT_NE(Sly, nullptr);
	// The object itself loads; it just has no size and no resource.
	EXPECT_EQ(Sly->GetSizeX(), 0);
	EXPECT_EQ(Sly->GetResource(), nullptr);
	// Mount points belong to the whole process, so a later test would otherwise look for /Game/ in
	// a folder that is gone.
	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), RootDir + TEXT("/"));
	std::filesystem::remove_all(Root);
}
