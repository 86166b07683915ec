// Outlines as FreeType stores them become shapes, point for point, in the outline's own units.
#include "Msdf/MsdfShape.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace msdf
{
namespace
{
// State carried through FreeType's callbacks. Position is where the next edge starts; Current is
// null between a move and the first edge drawn after it.
struct FImport
{
	Shape* Target = nullptr;
	Contour* Current = nullptr;
	Vector2 Position;
};

Vector2 toVector(const FT_Vector* V)
{
	return Vector2(double(V->x), double(V->y));
}

int moveTo(const FT_Vector* To, void* User)
{
	FImport& Import = *static_cast<FImport*>(User);
	// A contour is started only by its first edge, so a lone move adds nothing.
	Import.Current = nullptr;
	Import.Position = toVector(To);
	// A callback that returns anything but zero makes FreeType stop decomposing.
	return 0;
}

Contour& current(FImport& Import)
{
	if (!Import.Current)
	{
		Import.Current = &Import.Target->addContour();
	}
	return *Import.Current;
}

int lineTo(const FT_Vector* To, void* User)
{
	FImport& Import = *static_cast<FImport*>(User);
	const Vector2 End = toVector(To);
	// A line back to the current position has no length or direction, so it is dropped.
	if (End != Import.Position)
	{
		current(Import).addEdge(std::make_unique<LinearSegment>(Import.Position, End));
		Import.Position = End;
	}
	return 0;
}

int conicTo(const FT_Vector* Control, const FT_Vector* To, void* User)
{
	FImport& Import = *static_cast<FImport*>(User);
	const Vector2 C = toVector(Control);
	const Vector2 End = toVector(To);
	// A curve that ends where it began is kept if its control point lies elsewhere, as it still
	// leaves the point and returns.
	if (End != Import.Position || C != Import.Position)
	{
		current(Import).addEdge(std::make_unique<QuadraticSegment>(Import.Position, C, End));
		Import.Position = End;
	}
	return 0;
}

int cubicTo(const FT_Vector* Control1, const FT_Vector* Control2, const FT_Vector* To, void* User)
{
	FImport& Import = *static_cast<FImport*>(User);
	const Vector2 C1 = toVector(Control1);
	const Vector2 C2 = toVector(Control2);
	const Vector2 End = toVector(To);
	if (End != Import.Position || C1 != Import.Position || C2 != Import.Position)
	{
		current(Import).addEdge(std::make_unique<CubicSegment>(Import.Position, C1, C2, End));
		Import.Position = End;
	}
	return 0;
}
}

bool importFreetypeOutline(Shape& Out, FT_Outline_* Outline)
{
	// Cleared first, so a null outline yields an empty shape and false.
	Out.contours.clear();
	if (!Outline)
	{
		return false;
	}
	FImport Import;
	Import.Target = &Out;
	FT_Outline_Funcs Funcs{};
	Funcs.move_to = &moveTo;
	Funcs.line_to = &lineTo;
	Funcs.conic_to = &conicTo;
	Funcs.cubic_to = &cubicTo;
	// Zero shift and delta make FreeType pass coordinates through unscaled.
	Funcs.shift = 0;
	Funcs.delta = 0;
	// A failure can come after some contours were added, so the partial shape is thrown away.
	if (FT_Outline_Decompose(Outline, &Funcs, &Import) != 0)
	{
		Out.contours.clear();
		return false;
	}
	// FreeType closes every contour with its last edge; one that ends elsewhere is joined.
	for (Contour& C : Out.contours)
	{
		if (!C.edges.empty())
		{
			const Vector2 Start = C.edges.front()->point(0.0);
			const Vector2 End = C.edges.back()->point(1.0);
			// The comparison is exact, as in Shape::validate, which would reject the gap that this
			// line closes.
			if (Start != End)
			{
				C.addEdge(std::make_unique<LinearSegment>(End, Start));
			}
		}
	}
	return true;
}
}
