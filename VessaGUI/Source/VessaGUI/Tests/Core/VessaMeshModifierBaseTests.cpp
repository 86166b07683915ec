/*
 * Covers how mesh modifiers attach to a batch mesh, run in component order and change its
 * geometry, from native code as well as from a script class. The quad fixture builds a started
 * widget tree, a test adds modifier components to its child, and UpdateGeometry on the visual then
 * runs them, after which vertices, indices and dirty flags can be read. The probe class logs its
 * runs to show their order, and the script class edits through a helper object. The last test
 * needs no widgets and works on a bare FVessaUIGeometry.
 */
#include "Core/VessaMeshModifierBase.h"
#include "Core/VessaMeshModifierMirror.h"
#include "Core/VessaWidget.h"
#include "Library/VessaVisualBatchMeshModifierHelper.h"
#include "UObject/ScriptClass.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

// A concrete modifier that keeps the base's edit (the script hook) and writes its visits into
// a shared log, so that the run order across modifiers shows.
class UMeshModifierBaseTests_Probe : public UVessaMeshModifierBase
{
	UCLASS_BODY(UMeshModifierBaseTests_Probe, UVessaMeshModifierBase, VessaGUITests)

public:
	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTriangles, bool bUVs, bool bColors, bool bPositions) override
	{
		// Log is still null right after AddComponent, and a test sets it later, so a run without a
		// log has to be harmless.
		if (Log)
		{
			Log->Add(Tag);
		}
		Super::ModifyUIGeometry(Geometry, bTriangles, bUVs, bColors, bPositions);
	}
	// Not owned: it points to an array local to the test, which has to outlive the geometry
	// updates that run the probe.
	TArray<FString>* Log = nullptr;
	FString Tag;
};

// The same class without an override of the edit: only the script hook runs.
class UMeshModifierBaseTests_Plain : public UVessaMeshModifierBase
{
	UCLASS_BODY(UMeshModifierBaseTests_Plain, UVessaMeshModifierBase, VessaGUITests)
};

namespace
{
using VessaWidgetTests::MakeWidget;

// A root with a canvas and a 100 x 100 child drawn by a test quad; pivot (0, 0) puts the
// rectangle's centre at (50, 50), away from the origin.
struct FMeshModifierBaseTests_Quad
{
	// Ends with one geometry pass, so a test can read the unmodified quad at once and a modifier
	// added later shows up as a difference from it.
	FMeshModifierBaseTests_Quad()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Root->AddCanvasComponent();
		Child = MakeWidget(nullptr, TEXT("Quad"));
		Root->AddChild(Child);
		Child->SetPivot(FVector2D(0.0, 0.0));
		Child->SetWidth(100.0f);
		Child->SetHeight(100.0f);
		Visual = static_cast<UTestQuadVisual*>(Child->CreateNewVisual(UTestQuadVisual::StaticClass()));
		VessaWidgetTests::StartTree(Root);
		Visual->UpdateGeometry();
	}
	const FVessaUIGeometry& Geometry() const { return *Visual->GetGeometry(); }

	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	UTestQuadVisual* Visual = nullptr;
};

// The class is made on the first call and reused after that, because the statics outlive the test.
// The hook reads the static GSeen instead of capturing Seen, so a later call can point the same
// hook at its own array. That array must stay alive while the hook can run.
UClass* MeshModifierBaseTests_ScriptClass(TArray<UVessaVisualBatchMeshModifierHelper*>* Seen)
{
	static TArray<UVessaVisualBatchMeshModifierHelper*>* GSeen = nullptr;
	static UClass* Script = nullptr;
	GSeen = Seen;
	if (!Script)
	{
		Script = UE::CoreUObject::CreateScriptClass(UMeshModifierBaseTests_Plain::StaticClass(), TEXT("ScriptDarkeningModifier"));
		UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveModifyUIGeometry"), [](UObject*, UFunction* F, void* Parms) {
			// The argument is looked up by name and comes back as a pointer to its storage, hence
			// the extra dereference.
			UVessaVisualBatchMeshModifierHelper* Helper = *F->GetParam<UVessaVisualBatchMeshModifierHelper*>(Parms, TEXT("InGeometryModifierHelper"));
			GSeen->Add(Helper);
			// The script edits through the helper: one more vertex.
			Helper->AddVertexSimple(FVector(0.0, 7.0, 7.0), FColor(1, 2, 3, 4), FVector2D(0.0, 0.0));
		});
	}
	return Script;
}
}

TEST(VessaMeshModifierBase, AttachesItselfWhileRegisteredAndOnlyToABatchMesh)
{
	FMeshModifierBaseTests_Quad Q;
	UVessaMeshModifierMirror* Mirror = Q.Child->AddComponent<UVessaMeshModifierMirror>();
	ASSERT_EQ(Q.Visual->GetMeshModifiers().Num(), 1);
	EXPECT_EQ(Q.Visual->GetMeshModifiers()[0].Get(), Mirror);
	EXPECT_EQ(Mirror->GetAttachedMesh(), Q.Visual);

	// Removing the component takes it off the mesh.
	Q.Child->RemoveComponent(Mirror);
	EXPECT_EQ(Q.Visual->GetMeshModifiers().Num(), 0);

	// A visual that is not a batch mesh gets nothing, and the modifier is never run.
	UVessaWidget* Empty = MakeWidget(nullptr, TEXT("Plain"));
	Q.Root->AddChild(Empty);
	Empty->CreateNewVisual(UTestVisual::StaticClass());
	// The fixture started the tree before this widget joined it, so the widget is started by hand.
	VessaWidgetTests::StartTree(Empty);
	TArray<FString> Log;
	UMeshModifierBaseTests_Probe* Probe = Empty->AddComponent<UMeshModifierBaseTests_Probe>();
	// Makes sure that the null meshes below come from the kind of visual and not from a component
	// that was never registered.
	ASSERT_TRUE(Probe->IsRegistered());
	Probe->Log = &Log;
	EXPECT_EQ(Probe->GetVisualBatchMesh(), nullptr);
	EXPECT_EQ(Probe->GetAttachedMesh(), nullptr);

	// Replacing the visual by a batch mesh moves the registration at the next request.
	UTestQuadVisual* Later = static_cast<UTestQuadVisual*>(Empty->CreateNewVisual(UTestQuadVisual::StaticClass()));
	// SetEnable serves as that request. It also shows that a disabled modifier stays listed on the
	// mesh; being disabled keeps it from running, not from being attached.
	Probe->SetEnable(false);
	ASSERT_EQ(Later->GetMeshModifiers().Num(), 1);
	EXPECT_EQ(Later->GetMeshModifiers()[0].Get(), Probe);
	EXPECT_TRUE(Log.IsEmpty());
}

TEST(VessaMeshModifierBase, DisablingRebuildsEveryChannelAndSkipsTheModifier)
{
	FMeshModifierBaseTests_Quad Q;
	// Copied by value, because the updates below rewrite the vertex it is read from.
	const FVector3f Plain = Q.Geometry().LocalVertices[0].Position;
	UVessaMeshModifierMirror* Mirror = Q.Child->AddComponent<UVessaMeshModifierMirror>();
	Q.Visual->UpdateGeometry();
	// With nothing set, the mirror flips horizontally. About the centre at 50 that maps Y to 2 *
	// 50 - Y, so 0 becomes 100, while Z is left alone.
	EXPECT_EQ(Q.Geometry().LocalVertices[0].Position, FVector3f(0.0f, 100.0f - Plain.Y, Plain.Z));

	Mirror->SetEnable(false);
	// The three low bits must be set together, since a partial rebuild could leave mirrored data
	// in the geometry.
	EXPECT_EQ(Q.Visual->GetVertexDirtyFlags() & 0x07, 0x07);
	Q.Visual->UpdateGeometry();
	EXPECT_EQ(Q.Visual->LastFlags, (TArray<bool>{true, true, true, true}));
	EXPECT_EQ(Q.Geometry().LocalVertices[0].Position, Plain) << "the plain geometry is back";
}

// Y is the horizontal axis and Z the vertical one. A flipped axis maps v to 100 - v, so the corner
// at (0, 0) moves to Y 100, to Z 100, or to both.
TEST(VessaMeshModifierBase, MirrorFlipsAboutTheCentreAndKeepsTheWindingFrontFacing)
{
	struct FCase
	{
		bool H, V;
		FVector3f Corner0;		  // the left-bottom corner (0, 0) after the flip
		// The tangent runs along Y, so the horizontal flip turns its sign and the vertical flip
		// does not.
		FVector3f Tangent0;
		// One flip turns the triangles over, which is undone by swapping the last two indices of
		// each: 0, 3, 2 becomes 0, 2, 3. Two flips cancel out, so the indices and the triangle
		// channel stay untouched.
		TArray<uint16> Indices;	  // the quad's {0, 3, 2, 0, 1, 3}
		bool bTriangles, bPositions;
	};
	const FCase Cases[] = {
		{true, false, FVector3f(0, 100, 0), FVector3f(0, -1, 0), {0, 2, 3, 0, 3, 1}, true, true},
		{false, true, FVector3f(0, 0, 100), FVector3f(0, 1, 0), {0, 2, 3, 0, 3, 1}, true, true},
		{true, true, FVector3f(0, 100, 100), FVector3f(0, -1, 0), {0, 3, 2, 0, 1, 3}, false, true},
		{false, false, FVector3f(0, 0, 0), FVector3f(0, 1, 0), {0, 3, 2, 0, 1, 3}, false, false},
	};
	for (const FCase& C : Cases)
	{
		FMeshModifierBaseTests_Quad Q;
		UVessaMeshModifierMirror* Mirror = Q.Child->AddComponent<UVessaMeshModifierMirror>();
		Mirror->SetMirrorHorizontally(C.H);
		Mirror->SetMirrorVertically(C.V);
		Q.Visual->UpdateGeometry();
		const FVessaUILocalVertex& V0 = Q.Geometry().LocalVertices[0];
		EXPECT_EQ(V0.Position, C.Corner0) << C.H << C.V;
		EXPECT_EQ(V0.Tangent, C.Tangent0) << C.H << C.V;
		EXPECT_EQ(V0.Normal, FVector3f(-1, 0, 0)) << "normals stay";
		EXPECT_EQ(Q.Geometry().Indices, C.Indices) << C.H << C.V;
		// U and Col start as true, so the call has to clear them actively for the last check to
		// pass.
		bool T = false, P = false, U = true, Col = true;
		// Positions come second in this call, while ModifyUIGeometry takes them last.
		Mirror->GetModifiedChannels(T, P, U, Col);
		EXPECT_EQ(T, C.bTriangles);
		EXPECT_EQ(P, C.bPositions);
		EXPECT_FALSE(U || Col);
	}
}

TEST(VessaMeshModifierBase, ReorderingComponentsResortsModifiersOfOneGroup)
{
	FMeshModifierBaseTests_Quad Q;
	TArray<FString> Log;
	UMeshModifierBaseTests_Probe* A = Q.Child->AddComponent<UMeshModifierBaseTests_Probe>();
	UMeshModifierBaseTests_Probe* B = Q.Child->AddComponent<UMeshModifierBaseTests_Probe>();
	A->Log = B->Log = &Log;
	A->Tag = TEXT("A");
	B->Tag = TEXT("B");
	Q.Visual->UpdateGeometry();
	EXPECT_EQ(Log, (TArray<FString>{TEXT("A"), TEXT("B")}));

	Log.Reset();
	// The index of A is looked up rather than assumed, since the child may hold other components.
	// B takes that place and so runs first.
	Q.Child->MoveComponentToIndex(B, Q.Child->GetAllComponents().IndexOfByKey(A));
	EXPECT_EQ(Q.Visual->GetVertexDirtyFlags() & 0x07, 0x07) << "a re-order rebuilds everything";
	Q.Visual->UpdateGeometry();
	EXPECT_EQ(Log, (TArray<FString>{TEXT("B"), TEXT("A")}));
}

TEST(VessaMeshModifierBase, TheScriptHookRunsForScriptClassesWithOneHelperBoundOnlyDuringTheCall)
{
	FMeshModifierBaseTests_Quad Q;
	TArray<UVessaVisualBatchMeshModifierHelper*> Seen;
	UClass* Script = MeshModifierBaseTests_ScriptClass(&Seen);

	// A native class without its own edit changes nothing.
	Q.Child->AddComponent<UMeshModifierBaseTests_Plain>();
	Q.Visual->UpdateGeometry();
	EXPECT_EQ(Q.Geometry().LocalVertices.Num(), 4);

	UVessaMeshModifierBase* Scripted = static_cast<UVessaMeshModifierBase*>(Q.Child->AddComponent(Script));
	ASSERT_NE(Scripted, nullptr);
	Q.Visual->UpdateGeometry();
	// Makes a second pass due. The hook then runs twice, yet the quad ends with 5 vertices and not
	// 6, because the rebuild starts again from its plain 4.
	Q.Visual->MarkVerticesDirty(true, true, true, true);
	Q.Visual->UpdateGeometry();
	ASSERT_EQ(Seen.Num(), 2);
	EXPECT_EQ(Seen[0], Seen[1]) << "the helper is made once";
	EXPECT_EQ(Seen[0]->GetOuter(), Scripted);
	EXPECT_EQ(Q.Geometry().LocalVertices.Num(), 5) << "the script's vertex is in the geometry";
	EXPECT_EQ(Seen[0]->GetBoundGeometry(), nullptr) << "after the call the helper reaches nothing";
	const int32 Before = Q.Geometry().LocalVertices.Num();
	// A script could keep the helper and call it later. With no geometry bound the new vertex is
	// dropped, so the count stays at 5.
	Seen[0]->AddVertexSimple(FVector(0.0, 1.0, 1.0), FColor(0, 0, 0, 0), FVector2D(0.0, 0.0));
	EXPECT_EQ(Q.Geometry().LocalVertices.Num(), Before);
}

TEST(VessaMeshModifierBase, PrepareCopiedVerticesClearsPaintAndFoldsTextLayerCodes)
{
	// Layer code in, layer code out for a text copy.
	const float Codes[][2] = {{130.0f, 2.0f}, {-1.0f, -33.0f}, {-17.0f, -17.0f}, {-8.5f, -33.0f}, {-0.5f, -0.5f}, {64.0f, -64.0f}, {-200.0f, 56.0f}};
	// In the table, codes far from zero wrap in steps of 128: 130 becomes 2, 64 becomes -64, and
	// -200 becomes 56 after two steps. Of the small negative codes, -1 and -8.5 both become -33,
	// while -17 and -0.5 stay.
	const int32 Count = int32(std::size(Codes));
	for (const bool bText : {true, false})
	{
		for (const int32 First : {-3, 2})
		{
			FVessaUIGeometry G;
			G.bIsTextGeometry = bText;
			G.VertexAttributes.SetNum(Count);
			for (int32 i = 0; i < Count; ++i)
			{
				G.VertexAttributes[i].UV2.X = Codes[i][0];
				// A non-zero fill tells bytes that were cleared from bytes that were left alone.
				for (uint8& Byte : G.VertexAttributes[i].ExtraData) Byte = 0xAB;
			}
			G.PrepareCopiedVertices(First);
			for (int32 i = 0; i < Count; ++i)
			{
				// A negative start counts as 0: First = -3 touches the whole array, and First = 2
				// leaves entries 0 and 1 as they were. The extra data is cleared for both kinds of
				// geometry, the code is folded for text alone.
				const bool bTouched = i >= FMath::Max(First, 0);
				const float Expected = bTouched && bText ? Codes[i][1] : Codes[i][0];
				EXPECT_EQ(G.VertexAttributes[i].UV2.X, Expected) << bText << " " << First << " " << i;
				EXPECT_EQ(G.VertexAttributes[i].ExtraData[0], bTouched ? 0 : 0xAB);
				EXPECT_EQ(G.VertexAttributes[i].ExtraData[7], bTouched ? 0 : 0xAB);
			}
		}
	}
}
