// Distance fields of glyph outlines: the outline is framed with the spread on every side,
// coloured, and turned into three field channels and a true distance.
#include "Fonts/VessaSdfGlyph.h"

#include "Msdf/MsdfGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace
{
// Checked against both sides before anything is allocated. At 4096 by 4096 texels of four bytes
// the pixel count is 67,108,864, which keeps the int32 size arithmetic far from overflow.
constexpr int32 MaxFieldSize = 4096;
constexpr int32 MaxScanlines = 1024;
// Where in its strip a test line runs. An offset of 0.5 would put the middle line of an odd count
// exactly on the centre of the box; with Extent 100 and N 4 the first lines lie at 14.045 and
// 39.045.
constexpr double ScanlineOffset = 0.5618;

// Never less than 1, so callers can divide by the result, and never more than MaxScanlines, so
// tall glyphs stay affordable.
int32 ScanlineCount(double Lines)
{
	return int32(std::clamp(std::ceil(Lines), 1.0, double(MaxScanlines)));
}

// Filled spans of a scan line under the non-zero rule, clipped to [Left, Right].
void FilledSpans(const std::vector<msdf::Shape::Crossing>& Line, double Left, double Right, std::vector<std::pair<double, double>>& Out)
{
	Out.clear();
	int Winding = 0;
	double Start = Left;
	for (const msdf::Shape::Crossing& C : Line)
	{
		// Only leaving and reaching zero opens or closes a span. Crossings +1 at 10, +1 at 20, -1
		// at 30 and -1 at 40 give the single span 10 to 40. This relies on the crossings being
		// ordered by x.
		const int Next = Winding + C.direction;
		const double X = std::clamp(C.x, Left, Right);
		if (Winding == 0 && Next != 0)
		{
			Start = X;
		}
		else if (Winding != 0 && Next == 0 && X > Start)
		{
			Out.emplace_back(Start, X);
		}
		Winding = Next;
	}
	// A winding that has not returned to zero counts as filled up to the right limit.
	if (Winding != 0 && Right > Start)
	{
		Out.emplace_back(Start, Right);
	}
}

// Length where exactly one of two span lists is filled.
double SpanDifference(const std::vector<std::pair<double, double>>& A, const std::vector<std::pair<double, double>>& B)
{
	// Sweep over span ends: 1 and -1 open and close a span of A, 2 and -2 one of B. For A = 10 to
	// 40 and B = 10 to 30, the stretch from 30 to 40 is covered by A alone, so the total is 10.
	std::vector<std::pair<double, int>> Events;
	for (const auto& S : A)
	{
		Events.emplace_back(S.first, 1);
		Events.emplace_back(S.second, -1);
	}
	for (const auto& S : B)
	{
		Events.emplace_back(S.first, 2);
		Events.emplace_back(S.second, -2);
	}
	std::sort(Events.begin(), Events.end());
	double Total = 0.0;
	int InA = 0, InB = 0;
	double Previous = Events.empty() ? 0.0 : Events.front().first;
	for (const auto& E : Events)
	{
		// The stretch before this event is judged before the event changes the counts. Events at
		// the same position add zero length, so their order does not matter.
		if ((InA > 0) != (InB > 0))
		{
			Total += E.first - Previous;
		}
		Previous = E.first;
		if (E.second == 1 || E.second == -1)
		{
			InA += E.second;
		}
		else
		{
			InB += E.second / 2;
		}
	}
	return Total;
}

// Reorients the contours by scan-line votes, but keeps the new orientation only when it fills
// every test line exactly as the outline did: votes can be fooled by overlapping contours.
void ReorientVerified(msdf::Shape& Shape, double Scale)
{
	// The votes work on a copy, so an early return leaves the caller's shape as it was.
	msdf::Shape Copy = Shape;
	Copy.orientContours();
	const msdf::Bounds Box = Shape.getBounds();
	// A hundredth of a texel, in font units: at a Scale of 0.05 this is 0.2 units.
	const double Tolerance = 0.01 / Scale;
	std::vector<std::pair<double, double>> SpansA, SpansB;
	for (size_t I = 0; I < Shape.contours.size(); ++I)
	{
		const msdf::Contour& Original = Shape.contours[I];
		const msdf::Contour& Turned = Copy.contours[I];
		if (Original.edges.empty() || Original.edges.size() != Turned.edges.size())
		{
			continue;
		}
		// A reversed contour's first edge is the old last edge, so its midpoint moves.
		if (Original.edges[0]->point(0.5) == Turned.edges[0]->point(0.5))
		{
			continue;
		}
		msdf::Bounds ContourBox = msdf::Bounds::Empty();
		Original.bound(ContourBox);
		const double Extent = ContourBox.t - ContourBox.b;
		if (!(Extent > 0.0))
		{
			continue;
		}
		// Four lines per texel of this contour's height. The lines cross the whole shape, since
		// turning one contour can change the fill where it overlaps another.
		const int32 N = ScanlineCount(4.0 * Extent * Scale);
		for (int32 J = 0; J < N; ++J)
		{
			const double Y = ContourBox.b + (J + ScanlineOffset) * Extent / N;
			FilledSpans(Shape.scanline(Y), Box.l - 1.0, Box.r + 1.0, SpansA);
			FilledSpans(Copy.scanline(Y), Box.l - 1.0, Box.r + 1.0, SpansB);
			if (SpanDifference(SpansA, SpansB) > Tolerance)
			{
				// One differing line rejects the turned copy as a whole, not just this contour.
				return;
			}
		}
	}
	Shape = std::move(Copy);
}

// Square font units where the winding's magnitude is 2 or more.
double MeasureOverlap(const msdf::Shape& Shape, double Scale)
{
	const msdf::Bounds Box = Shape.getBounds();
	const double Extent = Box.t - Box.b;
	if (!(Extent > 0.0))
	{
		return 0.0;
	}
	const int32 N = ScanlineCount(2.0 * Extent * Scale);
	double Area = 0.0;
	for (int32 J = 0; J < N; ++J)
	{
		const double Y = Box.b + (J + ScanlineOffset) * Extent / N;
		const std::vector<msdf::Shape::Crossing> Line = Shape.scanline(Y);
		int Winding = 0;
		for (size_t K = 0; K < Line.size(); ++K)
		{
			Winding += Line[K].direction;
			// Past the last crossing there is no next x to measure to.
			if (std::abs(Winding) >= 2 && K + 1 < Line.size())
			{
				// Each line stands for a strip Extent / N high: a doubled stretch of 10 units with
				// strips of 10 units adds 100 square units.
				Area += (Line[K + 1].x - Line[K].x) * Extent / N;
			}
		}
	}
	return Area;
}

// Maps 0..1 to 0..255, with ties going down: 0.5 gives 255 - floor(128.0) = 127. The negated test
// also sends NaN to 0.
uint8 PackChannel(float V)
{
	if (!(V >= 0.f))
	{
		V = 0.f;
	}
	else if (V > 1.f)
	{
		V = 1.f;
	}
	return uint8(255 - int32(std::floor(255.5f - 255.f * V)));
}
}

// Scale is texels per outline unit; Spread and Bold are in texels. False means failure, while true
// with an empty field means a blank glyph. Advance is left for the caller to fill in, and a
// positive Bold changes Outline in place.
bool VessaUI::GenerateMtsdfGlyph(FT_Outline* Outline, double Scale, float Spread, float Bold, FVessaSdfGlyph& Out)
{
	Out = FVessaSdfGlyph();
	if (!Outline || !(Scale > 0.0))
	{
		return false;
	}
	if (Outline->n_points <= 0)
	{
		return true;
	}
	if (Bold > 0.f)
	{
		// Converts texels to outline units: a Bold of 2 at a Scale of 0.05 is 40 units. It has to
		// precede the import so that the box and frame include the added weight.
		FT_Outline_Embolden(Outline, FT_Pos(std::lround(double(Bold) / Scale)));
	}
	msdf::Shape Shape;
	if (!msdf::importFreetypeOutline(Shape, Outline))
	{
		return false;
	}
	Shape.normalize();
	Shape.inverseYAxis = true;
	const msdf::Bounds Box = Shape.getBounds();
	if (!(Box.r > Box.l && Box.t > Box.b))
	{
		return true;
	}

	// A point outside the box that reads as inside means every contour runs the wrong way.
	const msdf::Vector2 Outside(Box.l - (Box.r - Box.l) - 1.0, Box.b - (Box.t - Box.b) - 1.0);
	if (msdf::shapeTrueDistance(Shape, Outside).distance > 0.0)
	{
		// Reversing all contours leaves the non-zero fill unchanged, so the span comparison in
		// ReorientVerified could not detect this case.
		for (msdf::Contour& C : Shape.contours)
		{
			C.reverse();
		}
	}
	ReorientVerified(Shape, Scale);
	Out.OverlapArea = float(MeasureOverlap(Shape, Scale) * Scale * Scale);

	const double S = Spread;
	const double FrameW = (Box.r - Box.l) * Scale + 2.0 * S;
	const double FrameH = (Box.t - Box.b) * Scale + 2.0 * S;
	// Rounding up and adding one leaves spare room that Dx and Dy split evenly. A box 500 units
	// wide at Scale 0.0625 with Spread 4 needs 39.25 texels and gets 41; the spare 1.75 puts 0.875
	// texels, or 14 units, on each side.
	const double WidthD = std::ceil(FrameW) + 1.0;
	const double HeightD = std::ceil(FrameH) + 1.0;
	// Tested as doubles because converting an out-of-range double to int32 is undefined. NaN fails
	// the comparisons too.
	if (!(WidthD > 0.0 && HeightD > 0.0 && WidthD <= MaxFieldSize && HeightD <= MaxFieldSize))
	{
		Out = FVessaSdfGlyph();
		return false;
	}
	const int32 Width = int32(WidthD);
	const int32 Height = int32(HeightD);
	const double Margin = S / Scale;
	const double Dx = (Width - FrameW) / 2.0 / Scale;
	const double Dy = (Height - FrameH) / 2.0 / Scale;

	msdf::edgeColoringInkTrap(Shape, 3.0, 0);
	msdf::Projection Projection;
	Projection.Scale = msdf::Vector2(Scale, Scale);
	Projection.Translate = msdf::Vector2(Margin - Box.l + Dx, Margin - Box.b + Dy);
	msdf::Bitmap4 Field;
	Field.resize(Width, Height);
	std::vector<uint8_t> Mask;
	msdf::ErrorCorrectionConfig Config;
	Config.buffer = &Mask;
	// A signed distance of one margin maps to 0 or 1.
	msdf::generateMTSDF(Field, Shape, Projection, 2.0 * Margin, Config);

	Out.Width = Width;
	Out.Height = Height;
	// The same margin and centring offset as in the projection, with the opposite sign, so a field
	// placed at Left and Top puts the outline back where it was relative to its origin.
	Out.Left = float((Box.l - Margin - Dx) * Scale);
	Out.Top = float((Box.t + Margin + Dy) * Scale);
	Out.Pixels.SetNumUninitialized(Width * Height * 4);
	uint8* Texels = Out.Pixels.GetData();
	for (int32 I = 0; I < Width * Height; ++I)
	{
		const float* V = Field.Pixels.data() + size_t(I) * 4;
		// First and third channels trade places in the stored bytes; the fourth, the true
		// distance, stays last.
		Texels[I * 4 + 0] = PackChannel(V[2]);
		Texels[I * 4 + 1] = PackChannel(V[1]);
		Texels[I * 4 + 2] = PackChannel(V[0]);
		Texels[I * 4 + 3] = PackChannel(V[3]);
	}
	return true;
}

// Loads the glyph unscaled, so its outline and advance are in font units and one Scale converts
// both. The outline handed on belongs to the face's glyph slot, which the next load overwrites.
bool VessaUI::GenerateSdfGlyph(FT_Face Face, uint32 GlyphIndex, float EmSize, float Spread, float Bold, FVessaSdfGlyph& Out)
{
	Out = FVessaSdfGlyph();
	if (!Face || !(EmSize > 0.f) || Face->units_per_EM == 0)
	{
		return false;
	}
	constexpr FT_Int32 Flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_AUTOHINT;
	if (FT_Load_Glyph(Face, GlyphIndex, Flags) != 0 || Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
	{
		return false;
	}
	const double Scale = double(EmSize) / double(Face->units_per_EM);
	if (!GenerateMtsdfGlyph(&Face->glyph->outline, Scale, Spread, Bold, Out))
	{
		return false;
	}
	// Set after the field is made, because GenerateMtsdfGlyph resets Out. Blank glyphs get their
	// advance here too: 600 units of 1000 at EmSize 32 with Bold 2 give 19.2 + 2 = 21.2.
	Out.Advance = float(double(Face->glyph->advance.x) * Scale + (Bold > 0.f ? Bold : 0.f));
	return true;
}
