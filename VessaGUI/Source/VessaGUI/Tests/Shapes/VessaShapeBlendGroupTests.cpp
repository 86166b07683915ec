// The shape blend group on real widgets with rect blocks: who is target and member, the packed
// records and bounds, and the blend-aware hit test.
#include "Shapes/VessaShapeBlendGroup.h"
#include "Shapes/VessaLayerStyle.h"
#include "VessaShapesTestWorld.h"

#include "Event/VessaBaseRaycaster.h"

using VessaShapeTests::FShapesWorld;

namespace
{
// Adds a holder with its rect blocks to the base world. Blocks and Children run in parallel by
// index, so Blocks[2] is the visual on Children[2]. The test framework builds a fresh fixture for
// each test, so both lists start empty, and a second MakeGroup call in one test would append to
// them.
class FShapeBlendGroupTest : public FShapesWorld
{
protected:
	// A holder under the root with one rect-block child per size, then the group on the holder.
	UVessaShapeBlendGroup* MakeGroup(const TArray<FVector2D>& Sizes, TFunctionRef<void(int32, UVessaWidget*)> Setup)
	{
		Holder = VessaWidgetTests::MakeWidget(World, TEXT("Holder"));
		Root->AddChild(Holder);
		Holder->SetWidth(400.0f);
		Holder->SetHeight(400.0f);
		for (int32 Index = 0; Index < Sizes.Num(); ++Index)
		{
			UVessaWidget* Child = VessaWidgetTests::MakeWidget(World, TEXT("Member"));
			Holder->AddChild(Child);
			Child->SetWidth(float(Sizes[Index].X));
			Child->SetHeight(float(Sizes[Index].Y));
			// The block and the child are stored before Setup runs, so a Setup callback may reach
			// Blocks[Index] as well as the widget it is given.
			Blocks.Add(static_cast<UVessaRectBlock*>(Child->CreateNewVisual(UVessaRectBlock::StaticClass())));
			Children.Add(Child);
			Setup(Index, Child);
		}
		// The tree is started once with the blocks alone and again when the group sits on the
		// holder, so the second pass runs over a tree that includes the group.
		VessaWidgetTests::StartTree(Root);
		UVessaShapeBlendGroup* Group = Holder->AddComponent<UVessaShapeBlendGroup>();
		VessaWidgetTests::StartTree(Root);
		return Group;
	}

	UVessaWidget* Holder = nullptr;
	TArray<UVessaWidget*> Children;
	TArray<UVessaRectBlock*> Blocks;
};
}

TEST_F(FShapeBlendGroupTest, ALoneTargetPacksOneAxisAlignedRecord)
{
	// With the pivot at 0.5, 0.5 the origin of the block's space is its middle, so the 100 x 40
	// block has centre 0, 0 and half size 50, 20.
	UVessaShapeBlendGroup* Group = MakeGroup({FVector2D(100.0, 40.0)}, [](int32, UVessaWidget* W) { W->SetPivot(FVector2D(0.5, 0.5)); });
	Group->Refresh();
	ASSERT_TRUE(Group->IsActive());
	EXPECT_EQ(Group->GetTarget(), Blocks[0]);
	const TArray<FVector4f>& Rows = Group->GetShapeRows();
	ASSERT_EQ(Rows.Num(), 1 + FVessaShapeBlendSet::RowsPerShape);
	// The header row holds the shape count, then the smoothness. Nothing has set the smoothness
	// yet, so 16 is the value a new group starts with.
	EXPECT_EQ(Rows[0], FVector4f(1.f, 16.f, 0.f, 0.f));
	EXPECT_EQ(Rows[1], FVector4f(1.f, 0.f, 0.f, 1.f)) << "the inverse of the identity axes";
	EXPECT_EQ(Rows[2], FVector4f(0.f, 0.f, 50.f, 20.f)) << "centre and half size";
	EXPECT_TRUE(Group->HasShapeBounds());
	// Stored as min x, min y, max x, max y: 50 + 16 = 66 and 20 + 16 = 36 to either side of the
	// centre.
	EXPECT_EQ(Group->GetShapeBounds(), FVector4f(-66.f, -36.f, 66.f, 36.f)) << "grown by the smoothness";
	EXPECT_EQ(Blocks[0]->GetBlendGroup(), Group);
	EXPECT_TRUE(Blocks[0]->IsBlendPainter());

	struct FCase
	{
		float Value;
		float Stored;
	};
	// Negative values are stored as 0, so -5 and -1 both read back as 0 while 8 is kept. No
	// Refresh stands between the setter and the header check, so the setter itself has to bring
	// the packed rows up to date.
	for (const FCase& Case : {FCase{-5.f, 0.f}, FCase{-1.f, 0.f}, FCase{8.f, 8.f}})
	{
		Group->SetSmoothness(Case.Value);
		EXPECT_EQ(Group->GetSmoothness(), Case.Stored);
		EXPECT_EQ(Group->GetShapeRows()[0].Y, Case.Stored) << "the header follows at once";
	}
}

// A style on the widget that holds an active group is drawn by the painter block in its own row,
// even though the holder has no visual of its own.
TEST_F(FShapeBlendGroupTest, AStyleOnTheHolderIsDrawnInThePaintersRow)
{
	UVessaShapeBlendGroup* Group = MakeGroup({FVector2D(100.0, 40.0)}, [](int32, UVessaWidget*) {});
	Group->Refresh();
	ASSERT_TRUE(Group->IsActive());
	ASSERT_EQ(Holder->GetVisual(), nullptr);
	UVessaLayerStyle* Style = Holder->AddComponent<UVessaLayerStyle>();
	ASSERT_EQ(UVessaLayerStyle::FindOnWidget(Holder), Style);
	FVessaLayerEffects Shadowed;
	Shadowed.DropShadows.AddDefaulted();
	Style->SetStyle(Shadowed);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Element);
	Blocks[0]->UpdateGeometry();
	const TArray<uint8> Row = ReadRow(Blocks[0]);
	// ReadRow returns an empty array when the block has no row, so the size is asserted before
	// four bytes are read at offset 0.
	ASSERT_GE(Row.Num(), 4);
	EXPECT_EQ(At<uint32>(Row, 0) & (1u << 16), 1u << 16) << "the painter's row carries the effects";
	// The style is not touched here, yet its path changes from Element to Group, so the path has
	// to follow whether the group is active.
	Group->SetBlendEnabled(false);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Group) << "without the group the holder needs a layer";
}

TEST_F(FShapeBlendGroupTest, TheFirstActiveChildIsTheTargetAndSubtractedMembersAddNoBounds)
{
	UVessaShapeBlendGroup* Group = MakeGroup({FVector2D(50.0, 50.0), FVector2D(100.0, 40.0), FVector2D(30.0, 30.0)}, [this](int32 Index, UVessaWidget* W) {
		W->SetPivot(FVector2D(0.5, 0.5));
		if (Index == 2)
		{
			W->SetAnchoredPosition(FVector2D(200.0, 0.0));
			Blocks[Index]->SetShapeBlendOperation(EVessaShapeBlendOperation::Subtract);
		}
	});
	// Child 0 is switched off after the group was built, so it is Refresh that has to pass it over
	// and take child 1 as the target.
	Children[0]->SetWidgetActive(false);
	Group->Refresh();
	EXPECT_EQ(Group->GetTarget(), Blocks[1]) << "the inactive first child is skipped";
	ASSERT_EQ(Group->GetMembers().Num(), 2);
	EXPECT_EQ(Group->GetMembers()[1].Get(), Blocks[2]);
	EXPECT_EQ(Blocks[0]->GetBlendGroup(), nullptr);
	EXPECT_EQ(Blocks[2]->GetBlendGroup(), Group);
	EXPECT_FALSE(Blocks[2]->IsBlendPainter());
	EXPECT_EQ(Group->GetShapeRows()[0].X, 2.f);
	// The subtracted square sits 200 to the right: only the union rectangle counts.
	EXPECT_EQ(Group->GetShapeBounds(), FVector4f(-66.f, -36.f, 66.f, 36.f));
	// Row 0 is the header and a record takes four rows, so the second record starts at row 5 and
	// its centre is in row 6.
	EXPECT_EQ(Group->GetShapeRows()[6].X, 200.f) << "the second record's centre in the target's space";

	// Moving a member changes its record on the next refresh.
	Children[2]->SetAnchoredPosition(FVector2D(210.0, 0.0));
	Group->Refresh();
	EXPECT_EQ(Group->GetShapeRows()[6].X, 210.f);

	// Switching off clears target, members, rows and bounds within the call, with no Refresh after
	// it. The loop below also covers block 0, which was already detached.
	Group->SetBlendEnabled(false);
	EXPECT_FALSE(Group->IsActive());
	EXPECT_EQ(Group->GetTarget(), nullptr);
	EXPECT_EQ(Group->GetMembers().Num(), 0);
	EXPECT_EQ(Group->GetShapeRows().Num(), 0);
	EXPECT_FALSE(Group->HasShapeBounds());
	for (UVessaRectBlock* Block : Blocks)
	{
		EXPECT_EQ(Block->GetBlendGroup(), nullptr) << "every member detached";
	}
}

// A member's operation shows as soon as it is set, with no tick in between (as in a paused world).
TEST_F(FShapeBlendGroupTest, ChangingAMembersOperationRegathersAtOnce)
{
	UVessaShapeBlendGroup* Group = MakeGroup({FVector2D(100.0, 40.0), FVector2D(30.0, 30.0)}, [](int32 Index, UVessaWidget* W) {
		W->SetPivot(FVector2D(0.5, 0.5));
		if (Index == 1)
		{
			W->SetAnchoredPosition(FVector2D(200.0, 0.0));
		}
	});
	Group->Refresh();
	ASSERT_EQ(Group->GetMembers().Num(), 2);
	// The centre at 200 plus the half width 15 plus the smoothness 16 gives 231. When the square
	// subtracts, the target alone counts and the right edge falls back to 50 + 16 = 66.
	EXPECT_EQ(Group->GetShapeBounds().Z, 231.f) << "the united square reaches out to the right";
	Blocks[1]->SetShapeBlendOperation(EVessaShapeBlendOperation::Subtract);
	EXPECT_EQ(Group->GetShapeBounds(), FVector4f(-66.f, -36.f, 66.f, 36.f)) << "a subtracted square adds no bounds";
	Blocks[1]->SetShapeBlendOperation(EVessaShapeBlendOperation::Union);
	EXPECT_EQ(Group->GetShapeBounds().Z, 231.f);
}

TEST_F(FShapeBlendGroupTest, AMemberIsHitWhereTheBlendedShapeIsItsOwn)
{
	UVessaShapeBlendGroup* Group = MakeGroup({FVector2D(100.0, 40.0), FVector2D(40.0, 40.0)}, [](int32 Index, UVessaWidget* W) {
		W->SetPivot(FVector2D(0.5, 0.5));
		W->SetAnchoredPosition(FVector2D(Index == 0 ? 0.0 : 100.0, 0.0));
	});
	// Without smoothness the results follow the plain rectangles: the target covers -50 to 50
	// across and the second block 80 to 120, both from -20 to 20 in height.
	Group->SetSmoothness(0.f);
	const FTransform Space = Children[0]->GetWorldTransform();
	// Takes a point in the target's plane to world space. Local X is the depth axis, Y runs across
	// and Z up, so the arguments are the same coordinates that the packed records use.
	auto World = [&Space](double Y, double Z) { return Space.TransformPosition(FVector(0.0, Y, Z)); };
	EXPECT_TRUE(Group->HitTestMember(Blocks[0], World(0.0, 0.0)));
	EXPECT_FALSE(Group->HitTestMember(Blocks[1], World(0.0, 0.0))) << "the point belongs to the target";
	EXPECT_TRUE(Group->HitTestMember(Blocks[1], World(100.0, 10.0)));
	EXPECT_FALSE(Group->HitTestMember(Blocks[0], World(0.0, 30.0))) << "outside every shape";
	EXPECT_FALSE(Group->HitTestMember(nullptr, World(0.0, 0.0)));

	// The block's own trace asks the group.
	FVessaUIHitResult Hit;
	// Both traces cross the plane at the middle of the second block. The distance there is -20 to
	// the second block and 50 to the target, so the target must not report a hit although it
	// belongs to the same group.
	const FVector Centre = World(100.0, 0.0);
	EXPECT_TRUE(Blocks[1]->LineTraceUI(Hit, Centre - FVector(10.0, 0.0, 0.0), Centre + FVector(10.0, 0.0, 0.0)));
	EXPECT_FALSE(Blocks[0]->LineTraceUI(Hit, Centre - FVector(10.0, 0.0, 0.0), Centre + FVector(10.0, 0.0, 0.0)));

	TArray<FVector4f> Rows;
	FVector4f Bounds;
	// The same records can be written in another widget's space. Child 1 sits 100 to the right of
	// the target, so the target's centre becomes 0 - 100 = -100. The record order does not change,
	// so row 2 is still the target's centre.
	Group->GetShapeForTarget(Children[1], Rows, &Bounds);
	ASSERT_EQ(Rows.Num(), 1 + 2 * FVessaShapeBlendSet::RowsPerShape);
	EXPECT_EQ(Rows[2].X, -100.f) << "the target's record seen from the second child";
}
