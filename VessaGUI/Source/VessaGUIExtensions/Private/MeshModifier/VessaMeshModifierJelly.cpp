/*
 * Makes a widget's mesh wobble by simulating a small grid of damped springs and bending the mesh
 * through it. Tick turns the widget's world movement into an inertial force, refreshes the
 * settings and targets, steps the springs and marks the mesh dirty when the picture may change.
 * ModifyUIGeometry then subdivides the mesh and moves its vertices through the displaced grid.
 * Pointer events and the direct calls change only the press and drag state or the node velocities,
 * which later ticks act on. The bLastDeformed flag links the two halves, telling Tick whether the
 * last build left a bent mesh that still has to be flattened.
 */
#include "MeshModifier/VessaMeshModifierJelly.h"

#include "Core/VessaWidget.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <limits>

namespace
{
float VessaMeshModifierJelly_Size(const FVector2f& V)
{
	return std::sqrt(V.X * V.X + V.Y * V.Y);
}

// A world vector in the widget's frame: unrotated, then divided by the scale per axis; an axis
// squashed flat gives 0 rather than an infinity.
FVector VessaMeshModifierJelly_ToLocalVector(const FTransform& World, const FVector& V)
{
	const FVector Unrotated = World.GetRotation().UnrotateVector(V);
	const FVector Scale = World.GetScale3D();
	auto Divide = [](double Value, double By) { return FMath::Abs(By) <= 1e-8 ? 0.0 : Value / By; };
	return FVector(Divide(Unrotated.X, Scale.X), Divide(Unrotated.Y, Scale.Y), Divide(Unrotated.Z, Scale.Z));
}
}

void FVessaJellyLattice::Reset(int32 InColumns, int32 InRows)
{
	// At least two nodes per axis are required, because the weights and rest positions divide by
	// the count minus one.
	Columns = FMath::Clamp(InColumns, 2, 5);
	Rows = FMath::Clamp(InRows, 2, 5);
	const int32 N = NodeCount();
	Offset.Init(FVector2f(0.0f, 0.0f), N);
	Velocity.Init(FVector2f(0.0f, 0.0f), N);
	Target.Init(FVector2f(0.0f, 0.0f), N);
	Weight.Init(1.0f, N);
	Accumulator = 0.0f;
}

bool FVessaJellyLattice::HasConsistentArrays() const
{
	const int32 N = NodeCount();
	return N > 0 && Offset.Num() == N && Velocity.Num() == N && Target.Num() == N && Weight.Num() == N;
}

int32 FVessaJellyLattice::Step(float DeltaTime, const FVector2f& Force)
{
	// Written as a negation so that a NaN time is rejected as well as zero and negative ones.
	if (!(DeltaTime > 0.0f) || !HasConsistentArrays())
	{
		return 0;
	}
	Accumulator += DeltaTime;
	// Single precision on purpose: a 60 Hz frame must give exactly four steps, which the float
	// product reaches and a wider one would miss by a hair.
	const float Scaled = Accumulator * 479.99997f - 0.5f;
	// Rounding after the half offset and then halving yields whole steps at 240 a second. For 0.01
	// s, 4.8 - 0.5 = 4.3 rounds to 4 and gives 2 steps; for 1/60 s, 7.5 rounds to the even 8 and
	// gives 4.
	int32 Steps = int32(std::nearbyint(Scaled)) >> 1;
	if (Steps > MaxStepsPerFrame)
	{
		// A long stall simulates a bounded amount and drops the rest.
		Steps = MaxStepsPerFrame;
		Accumulator = 0.0f;
	}
	else
	{
		// The unused remainder carries over, so the simulation speed does not depend on the frame
		// rate.
		Accumulator -= float(Steps) * StepSeconds;
	}
	const float F = FMath::Max(Frequency, 0.01f);
	// This is the square of 2 pi F, the stiffness of a unit mass swinging at F cycles a second;
	// the damping below is twice the ratio times 2 pi F, so a ratio of 1 is critical.
	const float Stiffness = F * F * 39.47842f;
	const float Damping = FMath::Max(DampingRatio, 0.0f) * F * 12.566371f;
	const float H = StepSeconds;
	const float Limit = FMath::Max(StretchLimit, 0.0f);
	for (int32 s = 0; s < Steps; ++s)
	{
		for (int32 i = 0; i < NodeCount(); ++i)
		{
			FVector2f& V = Velocity[i];
			FVector2f& O = Offset[i];
			// The velocity is updated first and the offset then uses the new value, which keeps
			// the spring far steadier than the reverse order. The force is subtracted so that
			// nodes lag behind the widget's acceleration, and a node of weight 0 does not feel it.
			V += ((Target[i] - O) * Stiffness - V * Damping - Force * Weight[i]) * H;
			O += V * H;
			const float Length = VessaMeshModifierJelly_Size(O);
			// The second test prevents a division by zero when the limit is 0 and the node has not
			// moved.
			if (Length > Limit && Length > 0.0f)
			{
				const FVector2f Direction = O / Length;
				O = Direction * Limit;
				const float Outward = V.X * Direction.X + V.Y * Direction.Y;
				// Only the outward part of the velocity is removed, so a node at the limit can
				// still slide sideways or swing back.
				if (Outward > 0.0f)
				{
					V -= Direction * Outward;
				}
			}
		}
	}
	return Steps;
}

bool FVessaJellyLattice::IsNearTargets(float Threshold) const
{
	if (!HasConsistentArrays())
	{
		return false;
	}
	for (int32 i = 0; i < NodeCount(); ++i)
	{
		if (VessaMeshModifierJelly_Size(Offset[i] - Target[i]) > Threshold || VessaMeshModifierJelly_Size(Velocity[i]) > Threshold)
		{
			return false;
		}
	}
	return true;
}

bool FVessaJellyLattice::IsAtRest(float Threshold) const
{
	// Being near the targets is not enough: under a held press the nodes settle at displaced
	// targets, so offsets and targets must also be close to zero.
	if (!IsNearTargets(Threshold))
	{
		return false;
	}
	for (int32 i = 0; i < NodeCount(); ++i)
	{
		if (VessaMeshModifierJelly_Size(Offset[i]) > Threshold || VessaMeshModifierJelly_Size(Target[i]) > Threshold)
		{
			return false;
		}
	}
	return true;
}

UVessaMeshModifierJelly::UVessaMeshModifierJelly()
{
	SkipNativeTransformNotify(StaticClass());
	Lattice.Reset(Columns, Rows);
}

void UVessaMeshModifierJelly::ComputeWeights()
{
	for (int32 r = 0; r < Lattice.Rows; ++r)
	{
		for (int32 c = 0; c < Lattice.Columns; ++c)
		{
			// Row 0 is the top edge, so S grows downwards; that is why the Bottom anchor uses 1 -
			// S, which is 0 on the last row.
			const float S = float(r) / float(Lattice.Rows - 1);
			const float T = float(c) / float(Lattice.Columns - 1);
			float W = 1.0f;
			switch (Anchor)
			{
			// A corner lies 0.7071 from the centre, and the factor brings its weight to 1.
			case EVessaJellyAnchor::Centre: W = std::sqrt((S - 0.5f) * (S - 0.5f) + (T - 0.5f) * (T - 0.5f)) * 1.4142135f; break;
			case EVessaJellyAnchor::Bottom: W = 1.0f - S; break;
			case EVessaJellyAnchor::Top: W = S; break;
			case EVessaJellyAnchor::Left: W = T; break;
			case EVessaJellyAnchor::Right: W = 1.0f - T; break;
			case EVessaJellyAnchor::None:
			default: W = 1.0f; break;
			}
			const int32 Node = r * Lattice.Columns + c;
			if (Lattice.Weight.IsValidIndex(Node))
			{
				Lattice.Weight[Node] = FMath::Clamp(W, 0.0f, 1.0f);
			}
		}
	}
}

void UVessaMeshModifierJelly::SynchroniseLattice()
{
	if (Columns != Lattice.Columns || Rows != Lattice.Rows || !Lattice.HasConsistentArrays())
	{
		Lattice.Reset(Columns, Rows);
	}
	// The clamped sizes are written back. Otherwise a request for 7 columns would differ from the
	// lattice's 5 on each call and reset the motion every time.
	Columns = Lattice.Columns;
	Rows = Lattice.Rows;
	Lattice.Frequency = Frequency;
	Lattice.DampingRatio = DampingRatio;
	ComputeWeights();
	const UVessaWidget* Widget = GetWidget();
	// The limit is a share of the longer side: 0.25 on a 200 by 100 widget allows 50 units.
	// Without a widget it is 0, which holds the nodes at their rest positions.
	Lattice.StretchLimit = IsValid(Widget) ? MaxStretch * FMath::Max(Widget->GetWidth(), Widget->GetHeight()) : 0.0f;
}

void UVessaMeshModifierJelly::ComputeTargets()
{
	const UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget) || Lattice.Target.Num() != Lattice.NodeCount())
	{
		return;
	}
	const float Left = Widget->GetLocalSpaceLeft();
	const float Top = Widget->GetLocalSpaceTop();
	const float W = Widget->GetWidth();
	const float H = Widget->GetHeight();
	const float R = FMath::Max(FMath::Max(W, H) * 0.5f, 0.0001f);
	for (int32 r = 0; r < Lattice.Rows; ++r)
	{
		for (int32 c = 0; c < Lattice.Columns; ++c)
		{
			const FVector2f Rest(Left + float(c) * W / float(Lattice.Columns - 1), Top - float(r) * H / float(Lattice.Rows - 1));
			FVector2f Goal(0.0f, 0.0f);
			if (bPressed || bDragging)
			{
				// The pull grows with distance: at a squash of 0.1, a node 40 units from the press
				// point aims 4 units towards it.
				Goal += (PressPoint - Rest) * PressSquash;
			}
			if (bDragging)
			{
				const FVector2f Away = PressPoint - Rest;
				// The drag fades with distance from the press point. At R, half the longer side,
				// about 37 percent of it remains.
				Goal += (CurrentPoint - PressPoint) * DragStretch * std::exp(-(Away.X * Away.X + Away.Y * Away.Y) / (R * R));
			}
			Lattice.Target[r * Lattice.Columns + c] = Goal;
		}
	}
}

bool UVessaMeshModifierJelly::IsAtRest() const
{
	return !bPressed && !bDragging && Lattice.IsAtRest(RestThreshold);
}

void UVessaMeshModifierJelly::GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const
{
	// Uses the same rest test as ModifyUIGeometry. All four flags go together because subdividing
	// changes triangles and vertices alike.
	OutTriangles = OutPositions = OutUVs = OutColors = !Lattice.IsAtRest(RestThreshold);
}

void UVessaMeshModifierJelly::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	// Cleared up front so that each early return below reports an undeformed mesh to Tick.
	bLastDeformed = false;
	if (Lattice.IsAtRest(RestThreshold) || G.LocalVertices.Num() == 0)
	{
		return;
	}
	float Y0, Z0, Y1, Z1;
	if (Bounds == EVessaWarpBounds::Geometry)
	{
		Y0 = Z0 = std::numeric_limits<float>::max();
		Y1 = Z1 = std::numeric_limits<float>::lowest();
		for (const FVessaUILocalVertex& V : G.LocalVertices)
		{
			Y0 = FMath::Min(Y0, V.Position.Y);
			Y1 = FMath::Max(Y1, V.Position.Y);
			Z0 = FMath::Min(Z0, V.Position.Z);
			Z1 = FMath::Max(Z1, V.Position.Z);
		}
		// Geometry collapsed to a single point has no extent to map through the lattice; a line
		// still passes.
		if (!(Y1 - Y0 > 0.0f || Z1 - Z0 > 0.0f))
		{
			return;
		}
	}
	else
	{
		const UVessaWidget* Widget = GetWidget();
		if (!IsValid(Widget))
		{
			return;
		}
		Y0 = Widget->GetLocalSpaceLeft();
		Y1 = Widget->GetLocalSpaceRight();
		Z0 = Widget->GetLocalSpaceBottom();
		Z1 = Widget->GetLocalSpaceTop();
	}
	TArray<FVector2D> Points;
	UVessaMeshModifierWarp::MakeUniformLattice(Lattice.Columns, Lattice.Rows, Points);
	const float W = FMath::Max(Y1 - Y0, 0.0001f);
	const float H = FMath::Max(Z1 - Z0, 0.0001f);
	// Offsets are in local units while lattice points are fractions of the bounds, hence the
	// division: 20 units across a width of 200 move a point by 0.1.
	for (int32 i = 0; i < Points.Num() && i < Lattice.Offset.Num(); ++i)
	{
		// Lattice points run downwards, the plane's Z upwards.
		Points[i].X += Lattice.Offset[i].X / W;
		Points[i].Y -= Lattice.Offset[i].Y / H;
	}
	FVessaSubdivisionSettings Settings;
	Settings.CellLength = CellLength;
	Settings.VertexBudget = MaxVertices;
	Settings.bColumnsOnly = false;
	// Subdividing has to come before the deformation, because only existing vertices can move and
	// a plain quad has none inside to bend.
	G.Subdivide(Settings);
	const int32 LatticeColumns = Lattice.Columns, LatticeRows = Lattice.Rows;
	G.ApplyPlanarDeformation(
		[&](const FVector2f& P) { return UVessaMeshModifierWarp::MapThroughLattice(P, LatticeColumns, LatticeRows, Points, Y0, Z0, Y1, Z1); });
	bLastDeformed = true;
}

void UVessaMeshModifierJelly::OnRegister()
{
	Super::OnRegister();
	SynchroniseLattice();
	FramesSeen = 0;
}

void UVessaMeshModifierJelly::OnEnable()
{
	Super::OnEnable();
	// A widget that was away has no velocity to compare with.
	FramesSeen = 0;
}

void UVessaMeshModifierJelly::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget) || !bEnable || !(DeltaTime > 0.0f))
	{
		return;
	}
	const FTransform World = Widget->GetWorldTransform();
	const FVector Position = World.GetTranslation();
	FVector2f Force(0.0f, 0.0f);
	FVector Velocity(0, 0, 0);
	// One earlier position is needed for a velocity and two for an acceleration, so the first two
	// frames after a reset apply no force.
	if (FramesSeen >= 1)
	{
		Velocity = (Position - LastWorldPosition) / double(DeltaTime);
		if (FramesSeen >= 2)
		{
			const FVector Acceleration = (Velocity - LastWorldVelocity) / double(DeltaTime);
			const FVector Local = VessaMeshModifierJelly_ToLocalVector(World, Acceleration);
			Force = FVector2f(float(Local.Y), float(Local.Z)) * Inertia;
			// A teleport is no acceleration to wobble about.
			if (Force.X * Force.X + Force.Y * Force.Y > 4e10f)
			{
				Force = FVector2f(0.0f, 0.0f);
			}
		}
	}
	LastWorldVelocity = Velocity;
	LastWorldPosition = Position;
	FramesSeen = FMath::Min(FramesSeen + 1, 2);

	const bool bNoForce = FMath::Abs(Force.X) <= 0.0001f && FMath::Abs(Force.Y) <= 0.0001f;
	// A quiet widget stops here, unless the last build was deformed; then the work continues so
	// that the mesh is rebuilt flat.
	if (bNoForce && !bPressed && !bDragging && Lattice.IsAtRest(RestThreshold) && !bLastDeformed)
	{
		return;
	}
	SynchroniseLattice();
	ComputeTargets();
	const bool bWasNear = Lattice.IsNearTargets(RestThreshold);
	Lattice.Step(DeltaTime, Force);
	// A rebuild is skipped only if the nodes were and remain settled and the last build matches:
	// flat when at rest, bent when held at displaced targets. Nodes that have just come to rest
	// over a bent mesh therefore still trigger one.
	if (bWasNear && Lattice.IsNearTargets(RestThreshold) && Lattice.IsAtRest(RestThreshold) == !bLastDeformed)
	{
		return;
	}
	MarkJellyDirty();
}

bool UVessaMeshModifierJelly::PointerToLocal(UVessaPointerEventData* EventData, FVector2f& OutPoint) const
{
	const UVessaWidget* Widget = GetWidget();
	if (!EventData || !IsValid(Widget))
	{
		return false;
	}
	const FTransform World = Widget->GetWorldTransform();
	const FVector Local = VessaMeshModifierJelly_ToLocalVector(World, EventData->GetWorldPointInPlane() - World.GetTranslation());
	OutPoint = FVector2f(float(Local.Y), float(Local.Z));
	return true;
}

bool UVessaMeshModifierJelly::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	FVector2f Point;
	if (PointerToLocal(EventData, Point))
	{
		PressPoint = CurrentPoint = Point;
	}
	// The press counts even when no local point could be found; the previous points then stay in
	// use.
	bPressed = true;
	MarkJellyDirty();
	return true;
}

bool UVessaMeshModifierJelly::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	bPressed = false;
	MarkJellyDirty();
	return true;
}

bool UVessaMeshModifierJelly::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	// The press point is left alone, so the drag is measured from where the pointer went down.
	return OnPointerDrag_Implementation(EventData);
}

bool UVessaMeshModifierJelly::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	FVector2f Point;
	if (PointerToLocal(EventData, Point))
	{
		CurrentPoint = Point;
	}
	bDragging = true;
	MarkJellyDirty();
	return true;
}

bool UVessaMeshModifierJelly::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	// The press flag is untouched, so the squash lasts until the pointer is released.
	bDragging = false;
	MarkJellyDirty();
	return true;
}

void UVessaMeshModifierJelly::Poke(FVector2D InVelocity)
{
	// Synchronising first gives the arrays their proper size and current weights before the push
	// is scaled by them.
	SynchroniseLattice();
	const FVector2f Push(float(InVelocity.X), float(InVelocity.Y));
	for (int32 i = 0; i < Lattice.Velocity.Num() && i < Lattice.Weight.Num(); ++i)
	{
		Lattice.Velocity[i] += Push * Lattice.Weight[i];
	}
	MarkJellyDirty();
}

void UVessaMeshModifierJelly::Settle()
{
	Lattice.Reset(Columns, Rows);
	// Reset sets all weights to 1, so the anchor's weights have to be computed again afterwards.
	SynchroniseLattice();
	bPressed = false;
	bDragging = false;
	MarkJellyDirty();
}

void UVessaMeshModifierJelly::SetPressed(bool bInPressed, FVector2D InLocalPoint)
{
	bPressed = bInPressed;
	if (bInPressed)
	{
		PressPoint = CurrentPoint = FVector2f(float(InLocalPoint.X), float(InLocalPoint.Y));
	}
	MarkJellyDirty();
}

void UVessaMeshModifierJelly::DragTo(FVector2D InLocalPoint)
{
	bDragging = true;
	// PressPoint is not changed here, so the pull is measured from the last press.
	CurrentPoint = FVector2f(float(InLocalPoint.X), float(InLocalPoint.Y));
	MarkJellyDirty();
}

void UVessaMeshModifierJelly::EndDrag()
{
	bDragging = false;
	MarkJellyDirty();
}

void UVessaMeshModifierJelly::SetAnchor(EVessaJellyAnchor Value)
{
	Anchor = Value;
	ComputeWeights();
}

void UVessaMeshModifierJelly::SetLatticeSize(int32 InColumns, int32 InRows)
{
	Columns = InColumns;
	Rows = InRows;
	SynchroniseLattice();
	MarkJellyDirty();
}

void UVessaMeshModifierJelly::SetFrequency(float Value)
{
	// The value is also passed straight to the lattice, so the next step uses it without waiting
	// for a synchronisation.
	Frequency = FMath::Max(Value, 0.1f);
	Lattice.Frequency = Frequency;
}

void UVessaMeshModifierJelly::SetDampingRatio(float Value)
{
	DampingRatio = FMath::Clamp(Value, 0.0f, 2.0f);
	Lattice.DampingRatio = DampingRatio;
}

void UVessaMeshModifierJelly::SetInertia(float Value)
{
	Inertia = FMath::Max(Value, 0.0f);
}

void UVessaMeshModifierJelly::SetMaxStretch(float Value)
{
	// The lattice's own limit depends on the widget's size and follows at the next
	// synchronisation.
	MaxStretch = FMath::Clamp(Value, 0.0f, 1.0f);
}

void UVessaMeshModifierJelly::SetPressSquash(float Value)
{
	// At the maximum of 0.5 a node aims halfway to the press point, before the stretch limit
	// applies.
	PressSquash = FMath::Clamp(Value, 0.0f, 0.5f);
}

void UVessaMeshModifierJelly::SetDragStretch(float Value)
{
	DragStretch = FMath::Clamp(Value, 0.0f, 1.0f);
}
