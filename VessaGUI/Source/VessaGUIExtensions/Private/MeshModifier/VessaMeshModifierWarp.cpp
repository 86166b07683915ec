/*
 * Deforms a widget's mesh either by a named warp style with bend and distortion percentages, or by
 * a lattice of movable control points. The mesh is first subdivided so that straight edges have
 * vertices to curve with, then each vertex position goes through one pure mapping function over a
 * bounding box. When the settings amount to no deformation, IsAtRest keeps the mesh untouched and
 * reports no modified channels. Setters mark the deformation dirty, and ticking only advances the
 * phase that two of the styles use.
 */
#include "MeshModifier/VessaMeshModifierWarp.h"

#include "Core/VessaWidget.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float VessaMeshModifierWarp_Pi = 3.14159265358979323846f;
constexpr int32 VessaMeshModifierWarp_MinLattice = 2;
// Tied to the five rows of the binomial table and to the stack arrays in MapThroughLattice; a
// larger lattice needs a larger table as well.
constexpr int32 VessaMeshModifierWarp_MaxLattice = 5;

bool VessaMeshModifierWarp_LatticeSizeValid(int32 Columns, int32 Rows)
{
	return Columns >= VessaMeshModifierWarp_MinLattice && Columns <= VessaMeshModifierWarp_MaxLattice && Rows >= VessaMeshModifierWarp_MinLattice &&
		Rows <= VessaMeshModifierWarp_MaxLattice;
}

// Bernstein weights of degree Count - 1 at T.
void VessaMeshModifierWarp_Bernstein(int32 Count, float T, float* Out)
{
	// The row is the degree, one less than the number of points: three points use 1, 2, 1, so T =
	// 0.5 gives weights 0.25, 0.5 and 0.25.
	static const float Binomial[5][5] = {{1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
	const int32 Degree = Count - 1;
	for (int32 i = 0; i <= Degree; ++i)
	{
		// The weights add up to 1 for T outside 0..1 as well, so vertices beyond the box are
		// extrapolated. The exponents are whole numbers, which keeps pow defined for a negative
		// base, and pow(0, 0) is 1, so T = 0 gives the first point full weight.
		Out[i] = Binomial[Degree][i] * std::pow(T, float(i)) * std::pow(1.0f - T, float(Degree - i));
	}
}
}

UVessaMeshModifierWarp::UVessaMeshModifierWarp()
{
	SkipNativeTransformNotify(StaticClass());
	MakeUniformLattice(LatticeColumns, LatticeRows, LatticePoints);
	bStartWithTickEnabled = false;
	RecordCanExecuteTick(false);
}

void UVessaMeshModifierWarp::MakeUniformLattice(int32 Columns, int32 Rows, TArray<FVector2D>& OutPoints)
{
	OutPoints.Reset();
	// A single column or row would divide by zero below; the result is then left empty.
	if (Columns < 2 || Rows < 2)
	{
		return;
	}
	OutPoints.Reserve(Columns * Rows);
	for (int32 j = 0; j < Rows; ++j)
	{
		for (int32 i = 0; i < Columns; ++i)
		{
			// Row by row in fractions of the box: three columns and two rows give (0,0), (0.5,0),
			// (1,0), (0,1), (0.5,1), (1,1). Lookups elsewhere use the same row * columns + column
			// order.
			OutPoints.Add(FVector2D(double(i) / double(Columns - 1), double(j) / double(Rows - 1)));
		}
	}
}

FVector2f UVessaMeshModifierWarp::MapThroughLattice(
	const FVector2f& Point, int32 Columns, int32 Rows, const TArray<FVector2D>& Points, float Y0, float Z0, float Y1, float Z1)
{
	// The size check also keeps the weight arrays within bounds. A lattice that doesn't fit its
	// size maps each point to itself.
	if (!VessaMeshModifierWarp_LatticeSizeValid(Columns, Rows) || Points.Num() != Columns * Rows)
	{
		return Point;
	}
	// A box may be flat in one direction, so the extent is kept above zero before dividing by it.
	const float W = FMath::Max(Y1 - Y0, 0.0001f);
	const float H = FMath::Max(Z1 - Z0, 0.0001f);
	// Lattice points run from the top-left corner, y downwards.
	const float U = (Point.X - Y0) / W;
	// Z grows upwards but lattice rows run down, so T is 0 at the top edge; the return statement
	// turns it back the same way.
	const float T = (Z1 - Point.Y) / H;
	float Across[VessaMeshModifierWarp_MaxLattice];
	float Down[VessaMeshModifierWarp_MaxLattice];
	VessaMeshModifierWarp_Bernstein(Columns, U, Across);
	VessaMeshModifierWarp_Bernstein(Rows, T, Down);
	float PX = 0.0f, PY = 0.0f;
	for (int32 j = 0; j < Rows; ++j)
	{
		for (int32 i = 0; i < Columns; ++i)
		{
			// The point is a weighted blend of the whole lattice, so the surface passes through
			// the corner points but is only pulled towards the others. With three columns, moving
			// the middle top point by 20 moves the middle of the top edge by 10. A uniform lattice
			// reproduces the input point.
			const float Weight = Down[j] * Across[i];
			const FVector2D& P = Points[j * Columns + i];
			PX += Weight * float(P.X);
			PY += Weight * float(P.Y);
		}
	}
	return FVector2f(Y0 + W * PX, Z1 - H * PY);
}

FVector2f UVessaMeshModifierWarp::MapThroughStyle(const FVector2f& Point, const FVector2f& Centre, const FVector2f& HalfExtent) const
{
	const float B = FMath::Clamp(Bend * 0.01f, -1.0f, 1.0f);
	const float HD = FMath::Clamp(HorizontalDistortion * 0.01f, -1.0f, 1.0f);
	const float VD = FMath::Clamp(VerticalDistortion * 0.01f, -1.0f, 1.0f);
	// Distortion works without a style, so Style None alone is no reason to leave early.
	if ((Style == EVessaWarpStyle::None || B == 0.0f) && HD == 0.0f && VD == 0.0f)
	{
		return Point;
	}
	const float HY = FMath::Max(HalfExtent.X, 0.0001f);
	const float HZ = FMath::Max(HalfExtent.Y, 0.0001f);
	const float DY = Point.X - Centre.X;
	const float DZ = Point.Y - Centre.Y;
	const bool bHorizontal = Orientation == EVessaWarpOrientation::Horizontal;
	// Main axis along the orientation, cross axis across it.
	const float M = bHorizontal ? DY : DZ;
	// Vertical orientation is a quarter turn, not a swap of axes, hence the minus sign. A swap
	// would mirror the styles; the return statement undoes the turn.
	const float C = bHorizontal ? DZ : -DY;
	const float A = bHorizontal ? HY : HZ;
	const float CE = bHorizontal ? HZ : HY;
	// Inside the bounds X and Y now run from -1 to 1.
	float X = M / A;
	float Y = C / CE;
	// Inside the bounds the divisor is at least 1/2; a vertex a half extent or more outside them
	// (the bounds may be the widget's, smaller than the mesh) would divide by zero or fold over.
	auto Divisor = [](float D) { return FMath::Max(D, 1e-3f); };
	if (HD != 0.0f)
	{
		// A perspective-like map that keeps both ends in place: X = 1 and X = -1 map to
		// themselves, while at 100 percent (K = 0.5) the centre moves to -0.5. Y is scaled by
		// about 1.73 at the X = 1 end and 0.58 at the other. X0 holds the old X because Y needs it
		// after X has changed.
		const float K = HD * 0.5f;
		const float X0 = X;
		X = (X - K) / Divisor(1.0f - K * X);
		Y = Y * std::sqrt(1.0f - HD * HD * 0.25f) / Divisor(1.0f - K * X0);
	}
	if (VD != 0.0f)
	{
		// Works on the coordinates the horizontal step has already changed, so swapping the two
		// steps would give another shape.
		const float K = VD * 0.5f;
		const float Y0 = Y;
		Y = (Y - K) / Divisor(1.0f - K * Y);
		X = X * std::sqrt(1.0f - VD * VD * 0.25f) / Divisor(1.0f - K * Y0);
	}
	const float U = X * A;
	const float V = Y * CE;
	// A parabola that is 1 in the middle and 0 at both ends, so the styles that shift by it leave
	// the ends of the main axis where they are.
	const float S = 1.0f - X * X;
	const float Pi = VessaMeshModifierWarp_Pi;
	// One unit of Phase is a full turn, which is why Tick can wrap it at 1 without a jump.
	const float TwoPiPhase = 2.0f * Pi * Phase;
	float UO = U, VO = V;
	if (B != 0.0f)
	{
		switch (Style)
		{
		case EVessaWarpStyle::Arc:
		{
			// Wraps the main axis round a circle of radius 1/K, reaching an angle of B times 90
			// degrees at the end. With A = 100 and B = 1 the radius is about 63.7, and the end of
			// the middle line lands at (63.7, -63.7). B must not be zero here, which the enclosing
			// check ensures.
			const float K = B * (Pi * 0.5f) / A;
			const float Theta = K * U;
			UO = std::sin(Theta) * (1.0f / K + V);
			VO = std::cos(Theta) * V - (1.0f - std::cos(Theta)) / K;
			break;
		}
		// The last factor is 0 at Y = 1 and -1 at Y = -1, so one edge stays put and only the
		// opposite one bows. ArcUpper does the reverse.
		case EVessaWarpStyle::ArcLower: VO = V + (B * A * 0.5f) * S * (Y * 0.5f - 0.5f); break;
		case EVessaWarpStyle::ArcUpper: VO = V + (B * A * 0.5f) * S * (Y * 0.5f + 0.5f); break;
		case EVessaWarpStyle::Arch: VO = V + (B * A * 0.5f) * S; break;
		// Cut off at zero so that a strong bend collapses the cross axis instead of turning it
		// inside out.
		case EVessaWarpStyle::Bulge: VO = V * FMath::Max(0.0f, 1.0f + B * S); break;
		case EVessaWarpStyle::ShellLower:
		{
			const float G = (1.0f - Y) * 0.5f;
			UO = U * (1.0f - G * B * 0.5f);
			VO = V + G * (B * A * 0.5f) * S;
			break;
		}
		case EVessaWarpStyle::ShellUpper:
		{
			const float G = (1.0f + Y) * 0.5f;
			UO = U * (1.0f - G * B * 0.5f);
			VO = V - G * (B * A * 0.5f) * S;
			break;
		}
		case EVessaWarpStyle::Flag: VO = V + std::sin(Pi * X + TwoPiPhase) * B * A * 0.25f; break;
		// The extra Y term puts the two edges half a turn out of step, where Flag shifts a whole
		// column alike.
		case EVessaWarpStyle::Wave: VO = V + std::sin(Pi * 0.5f * Y + Pi * X + TwoPiPhase) * B * A * 0.25f; break;
		// At full bend the height shrinks to 0.2 at X = 0.5 and grows to 1.8 at X = -0.5.
		case EVessaWarpStyle::Fish: VO = V * FMath::Max(0.0f, 1.0f - 0.8f * B * std::sin(Pi * X)); break;
		case EVessaWarpStyle::Rise: VO = V + std::sin(Pi * 0.5f * X) * B * A * 0.5f; break;
		case EVessaWarpStyle::Fisheye:
		{
			const float R = std::sqrt(X * X + Y * Y);
			if (R > 0.0f && R < 1.0f)
			{
				// The lower limit keeps both the divisor and F above zero. F is 1 at R = 1, so the
				// warped disc joins the untouched corners without a step; with B = 1 and R = 0.5
				// it is 2 / 1.5, about 1.33.
				const float BC = FMath::Clamp(B, -0.95f, 1.0f);
				const float F = (BC + 1.0f) / (R * BC + 1.0f);
				UO = U * F;
				VO = V * F;
			}
			break;
		}
		case EVessaWarpStyle::Inflate:
			UO = U * (1.0f + (B * 0.5f) * (1.0f - Y * Y));
			VO = V * (1.0f + (B * 0.5f) * (1.0f - X * X));
			break;
		case EVessaWarpStyle::Squeeze:
			UO = U * (1.0f - (B * 0.5f) * (1.0f - Y * Y));
			VO = V * (1.0f + (B * 0.5f) * (1.0f - X * X));
			break;
		case EVessaWarpStyle::Twist:
		{
			// Measured in real units against the larger half extent, so the twisted area is a
			// circle even in a wide box. The angle fades to zero at its rim: with full bend it is
			// 90 degrees at the centre and 22.5 halfway out.
			const float Rho = std::sqrt(U * U + V * V) / FMath::Max(A, CE);
			if (Rho < 1.0f)
			{
				const float Alpha = (1.0f - Rho) * (1.0f - Rho) * B * Pi * 0.5f;
				UO = U * std::cos(Alpha) - V * std::sin(Alpha);
				VO = V * std::cos(Alpha) + U * std::sin(Alpha);
			}
			break;
		}
		case EVessaWarpStyle::None:
		default: break;
		}
	}
	return bHorizontal ? FVector2f(Centre.X + UO, Centre.Y + VO) : FVector2f(Centre.X - VO, Centre.Y + UO);
}

bool UVessaMeshModifierWarp::IsAtRest() const
{
	if (Mode == EVessaWarpMode::Style)
	{
		return !((Style != EVessaWarpStyle::None && Bend != 0.0f) || HorizontalDistortion != 0.0f || VerticalDistortion != 0.0f);
	}
	// Counts as at rest because MapThroughLattice would return each point unchanged for a
	// mismatched lattice.
	if (LatticePoints.Num() != LatticeColumns * LatticeRows || LatticeColumns < 2 || LatticeRows < 2)
	{
		return true;
	}
	for (int32 j = 0; j < LatticeRows; ++j)
	{
		for (int32 i = 0; i < LatticeColumns; ++i)
		{
			const FVector2D& P = LatticePoints[j * LatticeColumns + i];
			if (FMath::Abs(P.X - double(i) / double(LatticeColumns - 1)) > 1e-6 || FMath::Abs(P.Y - double(j) / double(LatticeRows - 1)) > 1e-6)
			{
				return false;
			}
		}
	}
	return true;
}

void UVessaMeshModifierWarp::GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const
{
	OutTriangles = OutPositions = OutUVs = OutColors = !IsAtRest();
}

void UVessaMeshModifierWarp::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	if (G.LocalVertices.Num() == 0)
	{
		return;
	}
	float Y0, Z0, Y1, Z1;
	UVessaWidget* Widget = GetWidget();
	// The widget's box stays the same when the mesh changes, for example when text is edited;
	// otherwise the box is taken from the vertices as they are before subdivision.
	if (Bounds == EVessaWarpBounds::Widget && IsValid(Widget))
	{
		Y0 = Widget->GetLocalSpaceLeft();
		Y1 = Widget->GetLocalSpaceRight();
		Z0 = Widget->GetLocalSpaceBottom();
		Z1 = Widget->GetLocalSpaceTop();
	}
	else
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
	}
	// A box without extent in either direction gives the mapping nothing to span.
	if (IsAtRest() || !(Y1 - Y0 > 0.0f || Z1 - Z0 > 0.0f))
	{
		// Leaving before Subdivide matters: at rest GetModifiedChannels reports nothing, so the
		// mesh must not gain vertices either.
		return;
	}
	FVessaSubdivisionSettings Settings;
	Settings.CellLength = CellLength;
	Settings.VertexBudget = MaxVertices;
	// Warps curve edges in both directions, so rows are split as well as columns.
	Settings.bColumnsOnly = false;
	G.Subdivide(Settings);
	if (Mode == EVessaWarpMode::Lattice)
	{
		G.ApplyPlanarDeformation([&](const FVector2f& P) { return MapThroughLattice(P, LatticeColumns, LatticeRows, LatticePoints, Y0, Z0, Y1, Z1); });
	}
	else
	{
		const FVector2f Centre((Y0 + Y1) * 0.5f, (Z0 + Z1) * 0.5f);
		const FVector2f Half((Y1 - Y0) * 0.5f, (Z1 - Z0) * 0.5f);
		G.ApplyPlanarDeformation([&](const FVector2f& P) { return MapThroughStyle(P, Centre, Half); });
	}
}

void UVessaMeshModifierWarp::OnRegister()
{
	Super::OnRegister();
	// Stored sizes and points may disagree, so they are brought in line before the first use.
	MakeLatticeConsistent();
	ApplyTicking();
}

void UVessaMeshModifierWarp::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	const bool bMoves = Style == EVessaWarpStyle::Flag || Style == EVessaWarpStyle::Wave;
	// ApplyTicking looks at the speed alone, so ticks may arrive in lattice mode or with a style
	// that ignores Phase; those must not dirty the mesh.
	if (PhaseSpeed == 0.0f || Mode != EVessaWarpMode::Style || !bMoves || !bEnable)
	{
		return;
	}
	const float Next = Phase + PhaseSpeed * DeltaTime;
	// Subtracting the floor keeps Phase in 0..1 for negative speeds too: -0.2 becomes 0.8.
	Phase = Next - std::floor(Next);
	MarkDeformationDirty();
}

void UVessaMeshModifierWarp::MakeLatticeConsistent()
{
	LatticeColumns = FMath::Clamp(LatticeColumns, VessaMeshModifierWarp_MinLattice, VessaMeshModifierWarp_MaxLattice);
	LatticeRows = FMath::Clamp(LatticeRows, VessaMeshModifierWarp_MinLattice, VessaMeshModifierWarp_MaxLattice);
	// Moved points survive as long as their number fits; otherwise they are replaced by a uniform
	// lattice.
	if (LatticePoints.Num() != LatticeColumns * LatticeRows)
	{
		MakeUniformLattice(LatticeColumns, LatticeRows, LatticePoints);
	}
}

void UVessaMeshModifierWarp::ApplyTicking()
{
	// Only a moving phase needs frames; the start flag follows so that enabling agrees.
	const bool bTick = PhaseSpeed != 0.0f;
	bStartWithTickEnabled = bTick;
	if (IsEnabled())
	{
		SetCanExecuteTick(bTick);
	}
	else
	{
		RecordCanExecuteTick(bTick);
	}
}

void UVessaMeshModifierWarp::SetPercent(float& Field, float Value)
{
	const float Clamped = FMath::Clamp(Value, -100.0f, 100.0f);
	// Compared after clamping, so passing 150 twice marks the mesh dirty at most once.
	if (Field != Clamped)
	{
		Field = Clamped;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetMode(EVessaWarpMode Value)
{
	if (Mode != Value)
	{
		Mode = Value;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetStyle(EVessaWarpStyle Value)
{
	if (Style != Value)
	{
		Style = Value;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetOrientation(EVessaWarpOrientation Value)
{
	if (Orientation != Value)
	{
		Orientation = Value;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetBounds(EVessaWarpBounds Value)
{
	if (Bounds != Value)
	{
		Bounds = Value;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetBend(float Value)
{
	SetPercent(Bend, Value);
}

void UVessaMeshModifierWarp::SetHorizontalDistortion(float Value)
{
	SetPercent(HorizontalDistortion, Value);
}

void UVessaMeshModifierWarp::SetVerticalDistortion(float Value)
{
	SetPercent(VerticalDistortion, Value);
}

void UVessaMeshModifierWarp::SetPhase(float Value)
{
	if (Phase != Value)
	{
		Phase = Value;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetPhaseSpeed(float Value)
{
	PhaseSpeed = Value;
	ApplyTicking();
}

void UVessaMeshModifierWarp::SetCellLength(float Value)
{
	const float Clamped = FMath::Max(Value, 1.0f);
	if (CellLength != Clamped)
	{
		CellLength = Clamped;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetMaxVertices(int32 Value)
{
	const int32 Clamped = FMath::Clamp(Value, 64, 65535);
	if (MaxVertices != Clamped)
	{
		MaxVertices = Clamped;
		MarkDeformationDirty();
	}
}

void UVessaMeshModifierWarp::SetLatticeSize(int32 InColumns, int32 InRows)
{
	LatticeColumns = FMath::Clamp(InColumns, VessaMeshModifierWarp_MinLattice, VessaMeshModifierWarp_MaxLattice);
	LatticeRows = FMath::Clamp(InRows, VessaMeshModifierWarp_MinLattice, VessaMeshModifierWarp_MaxLattice);
	// Points moved earlier are lost, even if the size is the same as before.
	MakeUniformLattice(LatticeColumns, LatticeRows, LatticePoints);
	MarkDeformationDirty();
}

void UVessaMeshModifierWarp::SetLatticePoint(int32 InColumn, int32 InRow, const FVector2D& InPoint)
{
	// Makes the index below valid whatever state the lattice was in. The point itself isn't
	// limited to 0..1 and may lie outside the box.
	MakeLatticeConsistent();
	if (InColumn < 0 || InColumn >= LatticeColumns || InRow < 0 || InRow >= LatticeRows)
	{
		return;
	}
	LatticePoints[InRow * LatticeColumns + InColumn] = InPoint;
	MarkDeformationDirty();
}

void UVessaMeshModifierWarp::SetLatticePoints(const TArray<FVector2D>& Value)
{
	// An array that doesn't match the current size is ignored without notice, so SetLatticeSize
	// has to be called first.
	if (Value.Num() != LatticeColumns * LatticeRows)
	{
		return;
	}
	LatticePoints = Value;
	MarkDeformationDirty();
}

void UVessaMeshModifierWarp::ResetLattice()
{
	MakeUniformLattice(LatticeColumns, LatticeRows, LatticePoints);
	MarkDeformationDirty();
}
