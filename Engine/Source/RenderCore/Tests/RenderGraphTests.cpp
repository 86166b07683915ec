/*
 * Exercises parameter metadata, shader permutations, the render graph, the target pool and the
 * global textures, mostly by running them and reading texels back. One tint shader and one
 * parameter structure serve the permutation and graph cases. Graph tests follow one path: create
 * textures, fill allocated parameters, add passes, execute, then inspect. Platform limits and pool
 * failure injection are process-wide, so the tests that change them undo the change before they
 * end.
 */
#include "GlobalShader.h"
#include "PixelShaderUtils.h"
#include "RenderGraphBuilder.h"
#include "RenderResource.h"
#include "RenderTargetPool.h"
#include "SystemTextures.h"

#include <gtest/gtest.h>

// A named namespace: the permutation dimensions declare names that an internal-linkage class
// leaves unused.
namespace RenderGraphTestTypes
{
// Mixes numeric, array, texture, sampler and graph members. The Expected table in
// MetadataListsMembersInOrder repeats this list in the same order, so the two must change
// together.
BEGIN_SHADER_PARAMETER_STRUCT(FTestParameters, )
	SHADER_PARAMETER(FVector4f, Tint)
	SHADER_PARAMETER_ARRAY(FVector4f, Rows, [3])
	SHADER_PARAMETER(FMatrix44f, LocalToClip)
	SHADER_PARAMETER(int32, Mode)
	SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
	SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
	SHADER_PARAMETER_RDG_TEXTURE(Texture2D, Source)
	RDG_TEXTURE_ACCESS(Backdrop, ERHIAccess::SRVGraphics)
	RENDER_TARGET_BINDING_SLOTS()
END_SHADER_PARAMETER_STRUCT()

// Writes Tint, or the source texture times Tint when one is bound.
class FTestTintPS : public FGlobalShader
{
	DECLARE_GLOBAL_SHADER(FTestTintPS);
	SHADER_USE_PARAMETER_STRUCT(FTestTintPS, FGlobalShader);

public:
	// The first dimension varies fastest. With 2, 3 and 2 values the strides are 1, 2 and 6, which
	// gives 12 ids from 0 to 11.
	class FFirst : SHADER_PERMUTATION_BOOL("FIRST");
	class FSecond : SHADER_PERMUTATION_INT("SECOND", 3);
	class FThird : SHADER_PERMUTATION_BOOL("THIRD");
	using FPermutationDomain = TShaderPermutationDomain<FFirst, FSecond, FThird>;
	using FParameters = FTestParameters;

	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& P)
	{
		const FPermutationDomain D(P.PermutationId);
		// The third dimension needs SM5; the second's value 2 never goes with the first.
		if (D.Get<FThird>() && !IsFeatureLevelSupported(P.Platform, ERHIFeatureLevel::SM5)) return false;
		// Refuses ids 5 (1 + 2 * 2) and 11 (5 + 6), the two that combine the first dimension with
		// value 2 of the second.
		return !(D.Get<FFirst>() && D.Get<FSecond>() == 2);
	}
};

bool TintPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& B)
{
	const FTestParameters& P = B.As<FTestParameters>();
	FVector4f C = P.Tint;
	// Null when the pass left Source unset, in which case Tint is written unchanged.
	if (FRHITexture* Source = B.GetTexture(TEXT("Source")))
		C = C * RHIShader::Sample(Source, nullptr, In.UV(0), In.DUVDX(0), In.DUVDY(0));
	Out.Color[0] = C;
	return true;
}
IMPLEMENT_SHADER_ENTRY_POINT("/Tests/Private/Tint", "MainPS", &TintPS)
IMPLEMENT_GLOBAL_SHADER(FTestTintPS, "/Tests/Private/Tint", "MainPS", SF_Pixel);

// Names a path for which no entry point is registered here, so the type can be found by name while
// its shader cannot be obtained.
class FTestMissingPS : public FGlobalShader
{
	DECLARE_GLOBAL_SHADER(FTestMissingPS);
	SHADER_USE_PARAMETER_STRUCT(FTestMissingPS, FGlobalShader);

public:
	using FParameters = FEmptyShaderParameters;
};
IMPLEMENT_GLOBAL_SHADER(FTestMissingPS, "/Tests/Private/Nowhere", "MainPS", SF_Pixel);

// Float channels let the tests compare colours exactly. The blue clear value differs from the red
// tint, so a texel shows whether it was cleared or drawn.
FRDGTextureDesc TargetDesc(int32 Size = 4)
{
	return FRDGTextureDesc::Create2D(FIntPoint(Size, Size), PF_A32B32G32R32F, FClearValueBinding(FLinearColor(0, 0, 1, 1)),
		TexCreate_RenderTargetable | TexCreate_ShaderResource);
}
}
using namespace RenderGraphTestTypes;

TEST(ShaderParameters, MetadataListsMembersInOrder)
{
	const FShaderParametersMetadata* M = FTestParameters::GetStructMetadata();
	struct FExpected
	{
		const TCHAR* Name;
		const TCHAR* Type;
		EUniformBufferBaseType Base;
		uint32 Elements;
	} Expected[] = {{TEXT("Tint"), TEXT("float4"), UBMT_FLOAT32, 0}, {TEXT("Rows"), TEXT("float4"), UBMT_FLOAT32, 3},
		{TEXT("LocalToClip"), TEXT("float4x4"), UBMT_FLOAT32, 0}, {TEXT("Mode"), TEXT("int"), UBMT_INT32, 0},
		{TEXT("MainTex"), TEXT("Texture2D"), UBMT_TEXTURE, 0}, {TEXT("MainTexSampler"), TEXT("SamplerState"), UBMT_SAMPLER, 0},
		{TEXT("Source"), TEXT("Texture2D"), UBMT_RDG_TEXTURE, 0}, {TEXT("Backdrop"), TEXT("FRDGTextureAccess"), UBMT_RDG_TEXTURE_ACCESS, 0},
		{TEXT("RenderTargets"), TEXT("FRenderTargetBindingSlots"), UBMT_RENDER_TARGET_BINDING_SLOTS, 0}};
	// An assertion that stops the test, because the loop below indexes Expected by member number.
	ASSERT_EQ(M->GetMembers().Num(), int32(std::size(Expected)));
	uint32 LastOffset = 0;
	for (int32 I = 0; I < M->GetMembers().Num(); ++I)
	{
		const auto& Member = M->GetMembers()[I];
		EXPECT_EQ(FString(Member.Name), FString(Expected[I].Name));
		EXPECT_EQ(FString(Member.ShaderType), FString(Expected[I].Type)) << I;
		EXPECT_EQ(Member.BaseType, Expected[I].Base) << I;
		EXPECT_EQ(Member.NumElements, Expected[I].Elements) << I;
		// Not strictly greater, since the first member sits at offset 0 and LastOffset also starts
		// at 0.
		EXPECT_GE(Member.Offset, LastOffset);
		LastOffset = Member.Offset;
	}
	EXPECT_EQ(M->GetSize(), uint32(sizeof(FTestParameters)));
}

TEST(GlobalShaders, PermutationsPackFirstDimensionLowestAndFiltersAnswerNull)
{
	FDataDrivenShaderPlatformInfo::ResetForTests();
	FTestTintPS::FPermutationDomain D;
	D.Set<FTestTintPS::FFirst>(true);
	D.Set<FTestTintPS::FSecond>(2);
	EXPECT_EQ(D.ToDimensionValueId(), 1 + 2 * 2);
	D.Set<FTestTintPS::FThird>(true);
	EXPECT_EQ(D.ToDimensionValueId(), 1 + 2 * 2 + 6);
	EXPECT_EQ(FTestTintPS::FPermutationDomain::PermutationCount, 12);
	// Decoding 11: 11 % 2 = 1 for the first, (11 / 2) % 3 = 2 for the second, 11 / 6 = 1 for the
	// third.
	EXPECT_EQ(FTestTintPS::FPermutationDomain(11).Get<FTestTintPS::FSecond>(), 2);

	FGlobalShaderMap* Map = GetGlobalShaderMap(ERHIFeatureLevel::SM5);
	EXPECT_TRUE(TShaderMapRef<FTestTintPS>(Map, 0).IsValid());
	// Id 5 is within range but refused by ShouldCompilePermutation, whereas 12 below is one past
	// the last id. Both answer an invalid reference.
	EXPECT_FALSE(TShaderMapRef<FTestTintPS>(Map, 5).IsValid());
	EXPECT_TRUE(TShaderMapRef<FTestTintPS>(Map, 6).IsValid());
	EXPECT_FALSE(TShaderMapRef<FTestTintPS>(Map, 12).IsValid());
	EXPECT_EQ(TShaderMapRef<FTestTintPS>(Map, 6)->GetPermutationId(), 6);
	// A type whose entry point the program lacks is missing.
	EXPECT_FALSE(TShaderMapRef<FTestMissingPS>(Map).IsValid());
	EXPECT_NE(FShaderType::GetShaderTypeByName(TEXT("FTestMissingPS")), nullptr);

	// The map was fetched before this change, yet it must now refuse id 6, whose third dimension
	// needs SM5. Id 0 has no such need and stays available.
	FDataDrivenShaderPlatformInfo::SetMaxFeatureLevel(GMaxRHIShaderPlatform, ERHIFeatureLevel::ES3_1);
	EXPECT_FALSE(TShaderMapRef<FTestTintPS>(Map, 6).IsValid());
	EXPECT_TRUE(TShaderMapRef<FTestTintPS>(Map, 0).IsValid());
	FDataDrivenShaderPlatformInfo::ResetForTests();

	AddShaderSourceDirectoryMapping(TEXT("/Tests"), TEXT("/tmp/TestShaders"));
	EXPECT_EQ(AllShaderSourceDirectoryMappings().FindRef(TEXT("/Tests")), FString(TEXT("/tmp/TestShaders")));
}

// Runs four passes over two 4 x 4 targets and checks three things: what the graph records before
// execution, the order in which the lambdas run, and the texels left behind.
TEST(RenderGraph, PassesRunInOrderWithTheirLoadActions)
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef A = GraphBuilder.CreateTexture(TargetDesc(), TEXT("A"));
	FRDGTextureRef B = GraphBuilder.CreateTexture(TargetDesc(), TEXT("B"));
	ASSERT_NE(A, nullptr);
	FGlobalShaderMap* Map = GetGlobalShaderMap(ERHIFeatureLevel::SM5);
	TShaderMapRef<FTestTintPS> PS(Map);

	// Captured by reference in pass lambdas that run inside Execute, so it has to outlive that
	// call.
	TArray<FString> Order;
	// 1: clear A to its clear value (blue).
	auto* Clear = GraphBuilder.AllocParameters<FRenderTargetParameters>();
	Clear->RenderTargets[0] = FRenderTargetBinding(A, ERenderTargetLoadAction::EClear);
	GraphBuilder.AddPass(RDG_EVENT_NAME("Clear"), Clear, ERDGPassFlags::Raster, [&] { Order.Add(TEXT("Clear")); });
	// 2: tint the left half of A red, keeping the right half.
	auto* Tint = GraphBuilder.AllocParameters<FTestParameters>();
	Tint->Tint = FVector4f(1, 0, 0, 1);
	Tint->RenderTargets[0] = FRenderTargetBinding(A, ERenderTargetLoadAction::ELoad);
	// The rect covers columns 0 and 1 of the 4 x 4 target. ELoad above is what keeps the clear
	// colour in columns 2 and 3.
	FPixelShaderUtils::AddFullscreenPass(GraphBuilder, Map, RDG_EVENT_NAME("Tint %d", 2), PS, Tint, FIntRect(0, 0, 2, 4));
	// 3: copy A through the shader into the left half of B without loading B: the rest is poison.
	auto* Copy = GraphBuilder.AllocParameters<FTestParameters>();
	Copy->Tint = FVector4f(1, 1, 1, 1);
	// Setting this member is all that declares the read of A; the GetReads check below depends on
	// it.
	Copy->Source = A;
	Copy->RenderTargets[0] = FRenderTargetBinding(B, ERenderTargetLoadAction::ENoAction);
	FPixelShaderUtils::AddFullscreenPass(GraphBuilder, Map, RDG_EVENT_NAME("Tint %d", 2), PS, Copy, FIntRect(0, 0, 2, 4));
	GraphBuilder.AddPass(RDG_EVENT_NAME("Last"), ERDGPassFlags::None, [&] { Order.Add(TEXT("Last")); });
	// Filled in by Execute, and holds its own reference to B's target for the checks afterwards.
	TRefCountPtr<IPooledRenderTarget> Kept;
	GraphBuilder.QueueTextureExtraction(B, &Kept);

	const auto& Passes = GraphBuilder.GetPasses();
	ASSERT_EQ(Passes.Num(), 4);
	EXPECT_EQ(FString(Passes[0]->GetName()), FString(TEXT("Clear")));
	EXPECT_EQ(FString(Passes[1]->GetName()), FString(TEXT("Tint 2")));
	EXPECT_EQ(FString(Passes[2]->GetName()), FString(TEXT("Tint 2")));
	EXPECT_EQ(Passes[0]->GetRenderTargets()[0].LoadAction, ERenderTargetLoadAction::EClear);
	EXPECT_EQ(Passes[1]->GetRenderTargets()[0].LoadAction, ERenderTargetLoadAction::ELoad);
	EXPECT_EQ(Passes[2]->GetRenderTargets()[0].LoadAction, ERenderTargetLoadAction::ENoAction);
	EXPECT_EQ(Passes[2]->GetReads(), TArray<FRDGTexture*>({A}));
	EXPECT_EQ(Passes[2]->GetWrites(), TArray<FRDGTexture*>({B}));
	ASSERT_EQ(GraphBuilder.GetTextures().Num(), 2);
	EXPECT_EQ(FString(GraphBuilder.GetTextures()[1]->GetName()), FString(TEXT("B")));
	// Adding passes must not run them.
	EXPECT_TRUE(Order.IsEmpty());

	GraphBuilder.Execute();
	// The two fullscreen passes draw without appending to Order, so two of the four passes show up
	// here.
	EXPECT_EQ(Order, TArray<FString>({TEXT("Clear"), TEXT("Last")}));
	FRHITexture* RA = A->GetRHI();
	EXPECT_EQ(RA->ReadTexel(0, 0), FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(RA->ReadTexel(3, 3), FLinearColor(0, 0, 1, 1));
	ASSERT_TRUE(Kept.IsValid());
	// The viewport's UVs span all of A: B's two columns show A's red and blue halves.
	EXPECT_EQ(Kept->GetRHI()->ReadTexel(0, 1), FLinearColor(1, 0, 0, 1));
	// Column 1 is centred at U = 1.5 / 2 = 0.75, which is x = 3 in A, between the blue texels 2
	// and 3. Column 0 lands at x = 1, between the red texels 0 and 1.
	EXPECT_EQ(Kept->GetRHI()->ReadTexel(1, 1), FLinearColor(0, 0, 1, 1));
	// Column 3 lies outside the copy's rect, and with ENoAction nothing else gave it a value.
	EXPECT_EQ(Kept->GetRHI()->ReadTexel(3, 1), GRDGPoisonColor);
}

TEST(RenderGraph, PoolReusesFreeTargetsAndInjectedFailureAnswersFalse)
{
	TRefCountPtr<IPooledRenderTarget> First;
	ASSERT_TRUE(GRenderTargetPool.FindFreeElement(TargetDesc(8), First, TEXT("First")));
	FRHITexture* FirstRHI = First->GetRHI();
	// Dropping the last outside reference makes the target free, so the next request with an equal
	// description gets the same RHI texture even under another name.
	First.SafeRelease();
	TRefCountPtr<IPooledRenderTarget> Again;
	ASSERT_TRUE(GRenderTargetPool.FindFreeElement(TargetDesc(8), Again, TEXT("Again")));
	EXPECT_EQ(Again->GetRHI(), FirstRHI);
	TRefCountPtr<IPooledRenderTarget> Second;
	ASSERT_TRUE(GRenderTargetPool.FindFreeElement(TargetDesc(8), Second, TEXT("Second")));
	// Again still holds the first target, so the pool has to provide a different one.
	EXPECT_NE(Second->GetRHI(), FirstRHI);

	GRenderTargetPool.SetFailureInjection([](const FRDGTextureDesc&, const TCHAR* Name) { return FString(Name) == TEXT("Doomed"); });
	TRefCountPtr<IPooledRenderTarget> Doomed;
	EXPECT_FALSE(GRenderTargetPool.FindFreeElement(TargetDesc(8), Doomed, TEXT("Doomed")));
	EXPECT_FALSE(Doomed.IsValid());
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	// The failure shows at creation, not at Execute: a refused texture is a null pointer that
	// callers must test for.
	EXPECT_EQ(GraphBuilder.CreateTexture(TargetDesc(8), TEXT("Doomed")), nullptr);
	EXPECT_NE(GraphBuilder.CreateTexture(TargetDesc(8), TEXT("Fine")), nullptr);
	// Removed before the graph executes and before other tests use the shared pool.
	GRenderTargetPool.SetFailureInjection(nullptr);
	GraphBuilder.Execute();
}

TEST(RenderResources, GlobalTexturesAndRegisteredExternals)
{
	ASSERT_TRUE(GWhiteTexture->TextureRHI.IsValid());
	EXPECT_EQ(GWhiteTexture->TextureRHI->ReadTexel(0, 0), FLinearColor(1, 1, 1, 1));
	EXPECT_EQ(GBlackTexture->TextureRHI->ReadTexel(0, 0), FLinearColor(0, 0, 0, 1));
	EXPECT_TRUE(GBlackArrayTexture->TextureRHI->GetDesc().IsTextureArray());
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Black = GSystemTextures.GetBlackDummy(GraphBuilder);
	// The dummy is the global black texture registered with this builder, so looking up the RHI
	// texture finds the same graph texture, and asking again adds no second registration.
	EXPECT_EQ(GraphBuilder.FindExternalTexture(GBlackTexture->TextureRHI), Black);
	EXPECT_EQ(GSystemTextures.GetBlackDummy(GraphBuilder), Black);
	GraphBuilder.Execute();
}
