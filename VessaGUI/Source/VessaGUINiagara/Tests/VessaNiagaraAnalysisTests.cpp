// What the analysis makes of real system assets, and what the readers copy out of a real
// simulation.
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "VessaNiagaraAnalysis.h"
#include "VessaNiagaraTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VessaNiagaraTests;

namespace
{
// Ends each text with a bar, so one comparison checks the wording, the number and the order of the
// diagnostics; an entry without any gives an empty string.
FString Texts(const FVessaNiagaraRendererEntry& E)
{
	FString All;
	for (const FText& T : E.Diagnostics) All += T.ToString() + TEXT("|");
	return All;
}

// A component of a world that has simulated one step of the system.
UNiagaraComponent* Simulated(FElementWorld& W, UNiagaraSystem* System)
{
	UNiagaraComponent* C = NewObject<UNiagaraComponent>(W.World);
	// Registration would otherwise be free to start the system by itself; here the start is the
	// explicit Activate below, so the number of steps is known.
	C->SetAutoActivate(false);
	// The asset is set before registration and activation, so that there is a system to start.
	C->SetAsset(System);
	C->RegisterComponentWithWorld(W.World);
	C->Activate(true);
	// A single tick of 0.01 seconds, after which there are particles to read.
	C->AdvanceSimulation(1, 0.01f);
	return C;
}

// JSON members without outer braces, to be spliced into an emitter's description. The second row
// leaves out colour and size, and the sort keys 3 and 1 run against the row order, so a reader
// that sorted ascending would be noticed.
const char* const Rows = R"("bFixedRows":true,"FixedRows":[{"Position":{"X":1,"Y":2,"Z":3},"Color":{"R":2,"G":0.5,"B":0,"A":1},"Size":{"X":8,"Y":4},"NormalizedAge":0.25,"SortKey":3},
	{"Position":{"X":-1,"Y":0,"Z":0},"NormalizedAge":0.75,"SortKey":1}])";
}

// Entries of kind 2 are refusals; the cases with kind 0 or 1 are drawn in a simplified way and
// have to say what was simplified.
TEST(VessaNiagaraAnalysis, RefusedEmittersAndRenderersCarryTheirReasons)
{
	FContent Content;
	struct FCase
	{
		const char* Name;
		std::string Emitter;
		std::string Renderer;
		// Extra members for the emitter handle. The text begins with a comma because it is
		// appended after existing members.
		std::string Handle;
		uint8 Kind;
		// Several diagnostics are joined by bars; the closing bar is added in the comparison.
		const TCHAR* Text;
	};
	const FCase Cases[] = {
		{"Gpu", R"("SimTarget":"GPUComputeSim")", Sprite, "", 2, TEXT("The emitter is simulated on the GPU, whose particles VessaGUI does not read yet. Set its Sim Target to CPU.")},
		{"Mesh", "", R"("Class":"/Script/Niagara.NiagaraMeshRendererProperties")", "", 2,
			TEXT("NiagaraMeshRendererProperties is not drawn: VessaGUI draws sprite and ribbon renderers.")},
		{"Stateless", "", Sprite, R"(,"EmitterMode":"Stateless")", 2,
			TEXT("A lightweight (stateless) emitter: its particles are not simulated where VessaGUI can read them. Make it a standard emitter on the CPU.")},
		{"EmitterSource", "", std::string(Sprite) + R"(,"Properties":{"SourceMode":"Emitter"})", "", 2,
			TEXT("A sprite renderer drawing one sprite for the emitter: only particle sprites are drawn.")},
		{"ViewSort", "", std::string(Sprite) + R"(,"Properties":{"SortMode":"ViewDistance","FacingMode":"CustomFacingVector"})", "", 0,
			TEXT("Sorted by the view, which a flat UI has no depth for: sorted by the custom sorting attribute instead, lower drawn first.|A custom facing is not read: every sprite faces the reader.")},
		{"Shape", "", std::string(Ribbon) + R"(,"Properties":{"Shape":"Tube","UV0Settings":{"LeadingEdgeMode":"SmoothTransition","DistributionMode":"TiledFromStartOverRibbonLength"}})", "", 1,
			TEXT("A ribbon of another shape than a plane is drawn as a plane facing the reader.|The UV edges' smooth transition is drawn as locked edges.|Tiled by the particles' UV distance is drawn tiled over the ribbon's length.")},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FVessaNiagaraRendererEntry> Entries;
		VessaNiagara::AnalyseSystem(Content.Load(Case.Name, Case.Emitter, {Case.Renderer}, "[]", Case.Handle), Entries);
		// Asserted, because the checks below index the first entry.
		ASSERT_EQ(Entries.Num(), 1) << Case.Name;
		EXPECT_EQ(Entries[0].Kind, Case.Kind) << Case.Name;
		EXPECT_EQ(Texts(Entries[0]), FString(Case.Text) + TEXT("|")) << Case.Name;
		EXPECT_EQ(Entries[0].EmitterName, FName(TEXT("Sparks")));
		// The stateless emitter is refused at its handle, so its entry carries "Emitter" in place
		// of a renderer's name. The other cases, the GPU one included, name renderer 0.
		if (Case.Handle.empty()) EXPECT_EQ(Entries[0].RendererIndex, 0) << Case.Name;
		else EXPECT_EQ(Entries[0].RendererName, FString(TEXT("Emitter")));
	}
	TArray<FVessaNiagaraRendererEntry> Entries;
	// A null system is valid input and gives no entries.
	VessaNiagara::AnalyseSystem(nullptr, Entries);
	EXPECT_TRUE(Entries.IsEmpty());
	// Two handles in one system: the enabled one without data is reported, while the disabled one
	// is passed over in silence.
	VessaNiagara::AnalyseSystem(Content.LoadJson("Bare",
		R"({"Objects":[{"Class":"/Script/Niagara.NiagaraSystem","Name":"Bare","Properties":{"EmitterHandles":[{"Name":"Empty"},{"Name":"Off","bIsEnabled":false}]}}]})"), Entries);
	ASSERT_EQ(Entries.Num(), 1) << "a disabled handle has no entry";
	EXPECT_EQ(Texts(Entries[0]), FString(TEXT("The emitter has no data to read.|")));
}

TEST(VessaNiagaraAnalysis, SpriteAndRibbonSettingsAreCompacted)
{
	FContent Content;
	TArray<FVessaNiagaraRendererEntry> Entries;
	// Five renderers, the second switched off. The values are chosen to hit rounding and limits,
	// such as 4.5 columns and a factor of 40. "CustomDecending" is the engine's own spelling of
	// that sort mode and must stay as it is.
	VessaNiagara::AnalyseSystem(Content.Load("Settings", "\"bLocalSpace\":true",
		{std::string(Sprite) + R"(,"Properties":{"SubImageSize":{"X":4.5,"Y":2.4},"SortMode":"CustomDecending","Alignment":"Automatic","SortOrderHint":3})",
			std::string(Sprite) + R"(,"Properties":{"SubImageSize":{"X":0.2,"Y":0},"Alignment":"VelocityAligned","bIsEnabled":false})",
			std::string(Sprite) + R"(,"Properties":{"SubImageSize":{"X":0.2,"Y":0},"Alignment":"VelocityAligned","SortMode":"CustomAscending"})",
			std::string(Ribbon) + R"(,"Properties":{"TessellationMode":"Custom","TessellationFactor":40,"TessellationAngle":0.5,"bUseConstantFactor":true,"MaxNumRibbons":2,"DrawDirection":"BackToFront","UV1Settings":{"DistributionMode":"TiledOverRibbonLength","TilingLength":50,"Scale":{"X":2,"Y":1},"bEnablePerParticleUOverride":true}})",
			std::string(Ribbon)}),
		Entries);
	ASSERT_EQ(Entries.Num(), 4) << "the inactive renderer has no entry";
	EXPECT_TRUE(Entries[0].bLocalSpace);
	EXPECT_EQ(Entries[0].SortOrderHint, 3);
	// Rounded to the nearest whole number, halves upwards: 4.5 gives 5 columns and 2.4 gives 2
	// rows.
	EXPECT_EQ(Entries[0].Sprite.SubImageColumns, 5);
	EXPECT_EQ(Entries[0].Sprite.SubImageRows, 2);
	EXPECT_EQ(Entries[0].Sprite.SortMode, 2);
	EXPECT_EQ(Entries[0].Sprite.Alignment, 0) << "automatic, and nothing writes SpriteAlignment";
	// The index still counts the inactive renderer, so an entry's place in the list and its
	// renderer index differ from here on.
	EXPECT_EQ(Entries[1].RendererIndex, 2);
	// 0.2 and 0 both round to 0 and are raised to 1, as a sheet needs at least one column and one
	// row to divide by.
	EXPECT_EQ(Entries[1].Sprite.SubImageColumns, 1);
	EXPECT_EQ(Entries[1].Sprite.SubImageRows, 1);
	EXPECT_EQ(Entries[1].Sprite.Alignment, 1);
	EXPECT_EQ(Entries[1].Sprite.SortMode, 1);
	const FVessaNiagaraRibbonSettings& R = Entries[2].Ribbon;
	// 40 is cut to the upper limit of 16.
	EXPECT_EQ(R.TessellationFactor, 16);
	EXPECT_TRUE(R.bConstantTessellation);
	// Half a degree is raised to the lower limit of 1.
	EXPECT_FLOAT_EQ(R.TessellationAngle, 1.0f);
	EXPECT_EQ(R.MaxRibbons, 2);
	EXPECT_TRUE(R.bBackToFront);
	// UV0 was not mentioned in the asset, so this is the default: scaled by segment length.
	EXPECT_EQ(R.UV0.Distribution, 1);
	EXPECT_EQ(R.UV1.Distribution, 2);
	EXPECT_FLOAT_EQ(R.UV1.TilingLength, 50.0f);
	EXPECT_EQ(R.UV1.Scale, FVector2f(2.0f, 1.0f));
	EXPECT_TRUE(R.UV1.bUOverride);
	// The last ribbon sets no properties, so both values here come from automatic tessellation.
	EXPECT_EQ(Entries[3].Ribbon.TessellationFactor, 16) << "automatic";
	EXPECT_FLOAT_EQ(Entries[3].Ribbon.TessellationAngle, 15.0f);
	// No material is assigned, which leaves plain alpha blending.
	EXPECT_EQ(Entries[3].MaterialBlendMode, EVessaUIBlendMode::Alpha);
}

// One material is changed step by step, so that each new candidate has to win over those already
// present.
TEST(VessaNiagaraAnalysis, MaterialTextureIsTheTextureParameterFirstThenTheFirstSetOneThenAUsedOne)
{
	UTexture2D* A = UTexture2D::CreateTransient(4, 4);
	UTexture2D* B = UTexture2D::CreateTransient(4, 4);
	UTexture2D* Fixed = UTexture2D::CreateTransient(4, 4);
	UMaterial* M = NewObject<UMaterial>();
	M->BlendMode = BLEND_Additive;
	// A parameter without a value, which has to be skipped rather than end the search with null.
	M->TextureParameterDefaults.Add(FName(TEXT("Mask")), nullptr);
	// The leading null has to be skipped here as well.
	M->ReferencedTextures = {nullptr, Fixed};
	UTexture* Found = nullptr;
	// Starts as Alpha, so the Additive expected below must have been written by the call.
	EVessaUIBlendMode Blend = EVessaUIBlendMode::Alpha;
	VessaNiagara::FindMaterialTexture(M, Found, Blend);
	EXPECT_EQ(Found, Fixed) << "no parameter has a value: the first texture the material samples";
	M->TextureParameterDefaults.Add(FName(TEXT("Noise")), A);
	VessaNiagara::FindMaterialTexture(M, Found, Blend);
	EXPECT_EQ(Found, A) << "the first parameter that has a value";
	EXPECT_EQ(Blend, EVessaUIBlendMode::Additive);
	// Added last, yet it wins over Noise: the name "Texture" counts for more than the order.
	M->TextureParameterDefaults.Add(FName(TEXT("Texture")), B);
	M->BlendMode = BLEND_Modulate;
	VessaNiagara::FindMaterialTexture(M, Found, Blend);
	EXPECT_EQ(Found, B);
	EXPECT_EQ(Blend, EVessaUIBlendMode::Multiply);
	// The variable holds Multiply from the step before, so Alpha is again a visible change.
	M->BlendMode = BLEND_Translucent;
	VessaNiagara::FindMaterialTexture(M, Found, Blend);
	EXPECT_EQ(Blend, EVessaUIBlendMode::Alpha);
	// Found still points at a texture here, so the null expected next shows that the output is
	// overwritten even without a material.
	VessaNiagara::FindMaterialTexture(nullptr, Found, Blend);
	EXPECT_EQ(Found, nullptr);
}

// Covers three ways a value can arise: from a bound attribute, from the record's default and from
// the renderer.
TEST(VessaNiagaraAnalysis, SpriteReaderFollowsTheBindingsAndKeepsDefaultsForAbsentAttributes)
{
	FContent Content;
	FElementWorld W;
	// The rows do give a size of 8 by 4, but the attribute is left out of the simulation, so those
	// numbers must not turn up in the result.
	UNiagaraSystem* S = Content.Load("Read", std::string(Rows) + R"(,"OmitAttributes":["SpriteSize"])",
		{std::string(Sprite) + R"(,"Properties":{"PivotInUVSpace":{"X":0.25,"Y":1},"CustomSortingBinding":{"DataSetName":"Particles.SortKey","Type":{"Kind":"Float"},"bIsCachedParticleValue":true},"SpriteRotationBinding":{"DataSetName":"None"}})"});
	UNiagaraComponent* C = Simulated(W, S);
	TArray<FVessaNiagaraRendererEntry> Entries;
	VessaNiagara::AnalyseSystem(S, Entries);
	TArray<FVessaNiagaraSpriteParticle> Out;
	Out.AddDefaulted(); // records already there stay
	// The return value counts what was appended, 2, not the length of the array, which is 3 with
	// the record already there.
	EXPECT_EQ(VessaNiagara::ReadSpriteParticles(C, Entries[0], Out), 2);
	ASSERT_EQ(Out.Num(), 3);
	EXPECT_EQ(Out[1].Position, FVector3f(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(Out[1].Color, FVector4f(2.0f, 0.5f, 0.0f, 1.0f));
	EXPECT_EQ(Out[1].Size, FVector2f(50.0f, 50.0f)) << "bound but absent: the default";
	EXPECT_EQ(Out[1].PivotOffset, FVector2f(0.25f, 1.0f)) << "no pivot attribute: the renderer's pivot";
	// This key arrives through the custom sorting binding. The particles keep the simulation's
	// order, 3 before 1; sorting is a later step, done by SortSprites.
	EXPECT_FLOAT_EQ(Out[1].SortKey, 3.0f);
	EXPECT_FLOAT_EQ(Out[2].SortKey, 1.0f);

	// The immediate form removes the particles at once instead of letting them live out their
	// time.
	C->DeactivateImmediate();
	EXPECT_EQ(VessaNiagara::ReadSpriteParticles(C, Entries[0], Out), 0) << "no instances";
	EXPECT_EQ(VessaNiagara::ReadSpriteParticles(nullptr, Entries[0], Out), 0);
	FVessaNiagaraRendererEntry Wrong = Entries[0];
	// The system has a single emitter, so index 3 lies past the end and must be refused before it
	// is used to reach any data.
	Wrong.EmitterIndex = 3;
	EXPECT_EQ(VessaNiagara::ReadSpriteParticles(C, Wrong, Out), 0);
	TArray<FVessaNiagaraRibbonParticle> Ribbons;
	// The entry describes sprites, so the ribbon reader appends nothing rather than misread their
	// attributes.
	EXPECT_EQ(VessaNiagara::ReadRibbonParticles(C, Entries[0], 0, Ribbons), 0) << "not a ribbon renderer";
}

// Half floats have a small range, so the row holds values that overflow, that are rounded and that
// fall below the normal range.
TEST(VessaNiagaraAnalysis, HalfAttributesWidenExactlyKeepingInfinityAndNaN)
{
	FContent Content;
	FElementWorld W;
	// The largest finite half is 65504, so 70000 and -70000 are stored as infinities. 1e-6 is
	// smaller than the smallest normal half, about 6.1e-5, and is stored as a subnormal.
	UNiagaraSystem* S = Content.Load("Half",
		R"("bHalfPrecision":true,"bFixedRows":true,"FixedRows":[{"Color":{"R":0.1,"G":70000,"B":-70000,"A":0.333},"Rotation":1e-6}])", {Sprite});
	UNiagaraComponent* C = Simulated(W, S);
	TArray<FVessaNiagaraRendererEntry> Entries;
	VessaNiagara::AnalyseSystem(S, Entries);
	TArray<FVessaNiagaraSpriteParticle> Out;
	ASSERT_EQ(VessaNiagara::ReadSpriteParticles(C, Entries[0], Out), 1);
	// Compared exactly, against 0.1 after its own trip through a half. The literal 0.1 would not
	// match, as precision was already lost when it was stored.
	EXPECT_EQ(Out[0].Color.X, FFloat16(0.1f).GetFloat());
	EXPECT_TRUE(std::isinf(Out[0].Color.Y) && Out[0].Color.Y > 0.0f);
	EXPECT_TRUE(std::isinf(Out[0].Color.Z) && Out[0].Color.Z < 0.0f);
	EXPECT_EQ(Out[0].Color.W, FFloat16(0.333f).GetFloat());
	EXPECT_EQ(Out[0].Rotation, FFloat16(1e-6f).GetFloat()) << "a subnormal half widened";
	// Rules out a reader that flushes subnormals to zero.
	EXPECT_GT(Out[0].Rotation, 0.0f);
	FFloat16 H;
	// All exponent bits set and a fraction that is not zero is the pattern of a NaN; with a zero
	// fraction it would be infinity.
	H.Encoded = 0x7E01;
	EXPECT_TRUE(std::isnan(H.GetFloat())) << "NaN stays NaN";
}

// A link that is switched off and a link whose attribute is absent have different results, and
// both are pinned here.
TEST(VessaNiagaraAnalysis, RibbonReaderLinksByAgeWithoutALinkBindingAndKeysByComponent)
{
	FContent Content;
	FElementWorld W;
	// Link orders 9 and 4 and ages 0.5 and 0.25 are all different, so the value read shows which
	// attribute it came from.
	const std::string RowsJson = R"("bFixedRows":true,"RibbonIdMode":"Int32","FixedRows":[{"RibbonId":-3,"NormalizedAge":0.5,"RibbonLinkOrder":9},{"RibbonId":7,"NormalizedAge":0.25,"RibbonLinkOrder":4}])";
	struct FCase
	{
		const char* Name;
		std::string Properties;
		float Link0;
		uint64 Key0;
	};
	// Component index 2 as it appears in a key: 2 shifted up by 48 sets bit 49.
	const uint64 Component2 = uint64(2) << 48;
	// IntId sign-extends -3 to 64 bits before the XOR, so its high bits mix with the component's.
	// NoLink falls back to the age, 0.5, and without an id the key is the component part alone.
	// MissingLink names an attribute that does not exist: the order is then 0, not the age, and
	// its id, left to the default binding, comes out as all 64 bits set.
	const FCase Cases[] = {
		{"IntId", R"({"RibbonIdBinding":{"DataSetName":"Particles.RibbonID","Type":{"Kind":"Int32"},"bIsCachedParticleValue":true}})", 9.0f, Component2 ^ uint64(int64(-3))},
		{"NoLink", R"({"RibbonLinkOrderBinding":{"DataSetName":"None"},"RibbonIdBinding":{"DataSetName":"None"}})", 0.5f, Component2},
		{"MissingLink", R"({"RibbonLinkOrderBinding":{"DataSetName":"Particles.Nothing","Type":{"Kind":"Float"},"bIsCachedParticleValue":true}})", 0.0f, Component2 ^ ~uint64(0)},
	};
	for (const FCase& Case : Cases)
	{
		UNiagaraSystem* S = Content.Load(Case.Name, RowsJson, {std::string(Ribbon) + ",\"Properties\":" + Case.Properties});
		UNiagaraComponent* C = Simulated(W, S);
		TArray<FVessaNiagaraRendererEntry> Entries;
		VessaNiagara::AnalyseSystem(S, Entries);
		TArray<FVessaNiagaraRibbonParticle> Out;
		// The 2 is the component index that the expected keys contain.
		ASSERT_EQ(VessaNiagara::ReadRibbonParticles(C, Entries[0], 2, Out), 2) << Case.Name;
		EXPECT_FLOAT_EQ(Out[0].LinkOrder, Case.Link0) << Case.Name;
		EXPECT_EQ(Out[0].RibbonKey, Case.Key0) << Case.Name;
	}
	// Particle ids: tag in the high half, index in the low half.
	UNiagaraSystem* S = Content.Load("PartId", R"("RibbonIdMode":"ParticleID","RibbonGroups":3,"Bursts":[{"Time":0,"Count":5}])", {Ribbon});
	UNiagaraComponent* C = Simulated(W, S);
	TArray<FVessaNiagaraRendererEntry> Entries;
	VessaNiagara::AnalyseSystem(S, Entries);
	TArray<FVessaNiagaraRibbonParticle> Out;
	ASSERT_EQ(VessaNiagara::ReadRibbonParticles(C, Entries[0], 1, Out), 5);
	// Five particles are spread over three groups, and the last one, number 4, has id 1, which is
	// 4 modulo 3. Its tag is 0, so the high half holds just the component's bit.
	EXPECT_EQ(Out[4].RibbonKey, (uint64(1) << 48) ^ uint64(1));
	// A small id leaves the top 16 bits alone, so component 1 and id 5 stay readable side by side.
	EXPECT_EQ(VessaNiagara::RibbonKey(1, 5), (uint64(1) << 48) ^ 5);
}
