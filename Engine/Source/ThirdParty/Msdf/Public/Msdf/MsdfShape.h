#pragma once
// The shape model of the distance-field generator: a shape is closed contours of linear,
// quadratic and cubic edges in one coordinate space (font units for glyphs). Inside lies to the
// right of an edge's direction (clockwise outer contours with y up), where signed distances are
// positive.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

struct FT_Outline_;

namespace msdf
{
struct Vector2
{
	double x = 0.0;
	double y = 0.0;

	Vector2() = default;
	constexpr Vector2(double InX, double InY) : x(InX), y(InY) {}
	Vector2 operator+(const Vector2& O) const { return {x + O.x, y + O.y}; }
	Vector2 operator-(const Vector2& O) const { return {x - O.x, y - O.y}; }
	Vector2 operator-() const { return {-x, -y}; }
	Vector2 operator*(double S) const { return {x * S, y * S}; }
	Vector2 operator/(double S) const { return {x / S, y / S}; }
	bool operator==(const Vector2& O) const { return x == O.x && y == O.y; }
	bool operator!=(const Vector2& O) const { return !(*this == O); }
	double length() const { return std::sqrt(x * x + y * y); }
	// The unit vector; a zero vector gives (0, 1) so that callers always get a direction.
	Vector2 normalize() const;
	// Perpendicular, turned left (counter-clockwise).
	Vector2 orthogonal() const { return {-y, x}; }
};

inline Vector2 operator*(double S, const Vector2& V) { return V * S; }
inline double dot(const Vector2& A, const Vector2& B) { return A.x * B.x + A.y * B.y; }
inline double cross(const Vector2& A, const Vector2& B) { return A.x * B.y - A.y * B.x; }
inline Vector2 mix(const Vector2& A, const Vector2& B, double T) { return A + (B - A) * T; }

// A distance with a tie-breaker: of two equal distances, the one met more squarely (smaller dot,
// the cosine between the edge and the way to the point) is the nearer.
struct SignedDistance
{
	double distance = -1e240;
	double dot = 1.0;

	SignedDistance() = default;
	SignedDistance(double D, double Dot) : distance(D), dot(Dot) {}
};
bool operator<(const SignedDistance& A, const SignedDistance& B);
bool operator>(const SignedDistance& A, const SignedDistance& B);

// Channels an edge contributes to: bit 0 red, bit 1 green, bit 2 blue.
enum EdgeColor : int
{
	BLACK = 0,
	RED = 1,
	GREEN = 2,
	YELLOW = 3,
	BLUE = 4,
	MAGENTA = 5,
	CYAN = 6,
	WHITE = 7
};

struct Bounds
{
	double l = 0.0, b = 0.0, r = 0.0, t = 0.0;
	// A box that any point widens.
	static Bounds Empty() { return Bounds{1e240, 1e240, -1e240, -1e240}; }
	void include(const Vector2& P);
};

class EdgeSegment
{
public:
	EdgeColor color = WHITE;

	explicit EdgeSegment(EdgeColor InColor = WHITE) : color(InColor) {}
	virtual ~EdgeSegment() = default;
	virtual std::unique_ptr<EdgeSegment> clone() const = 0;
	virtual Vector2 point(double T) const = 0;
	// The derivative; at a degenerate end it falls back on the chord so it is never zero
	// where the edge has any extent.
	virtual Vector2 direction(double T) const = 0;
	// Nearest point of the edge to Origin. OutParam is its parameter, below 0 or above 1 when an
	// end is nearest and Origin lies beyond it along the end's tangent.
	virtual SignedDistance signedDistance(const Vector2& Origin, double& OutParam) const = 0;
	// Where the edge crosses the line at Y: up to three x values and the crossing's vertical
	// direction (+1 upwards, -1 downwards). The end point is not counted, so consecutive edges
	// never count their shared point twice.
	virtual int scanlineIntersections(double OutX[3], int OutDy[3], double Y) const = 0;
	virtual void bound(Bounds& Box) const = 0;
	virtual void reverse() = 0;
	virtual void splitInThirds(std::unique_ptr<EdgeSegment>& Part1, std::unique_ptr<EdgeSegment>& Part2,
		std::unique_ptr<EdgeSegment>& Part3) const = 0;
	// The control points, start first.
	virtual int controlPointCount() const = 0;
	virtual Vector2& controlPoint(int Index) = 0;
	double approximateLength() const;

	// Stretches a distance beyond an end into the distance to the end's tangent line, so that
	// channels meet cleanly at corners.
	void distanceToPseudoDistance(SignedDistance& Distance, const Vector2& Origin, double Param) const;
};

class LinearSegment final : public EdgeSegment
{
public:
	std::array<Vector2, 2> p;
	LinearSegment(Vector2 P0, Vector2 P1, EdgeColor InColor = WHITE) : EdgeSegment(InColor), p{P0, P1} {}
	std::unique_ptr<EdgeSegment> clone() const override { return std::make_unique<LinearSegment>(*this); }
	Vector2 point(double T) const override { return mix(p[0], p[1], T); }
	Vector2 direction(double) const override { return p[1] - p[0]; }
	SignedDistance signedDistance(const Vector2& Origin, double& OutParam) const override;
	int scanlineIntersections(double OutX[3], int OutDy[3], double Y) const override;
	void bound(Bounds& Box) const override;
	void reverse() override { std::swap(p[0], p[1]); }
	void splitInThirds(std::unique_ptr<EdgeSegment>& A, std::unique_ptr<EdgeSegment>& B, std::unique_ptr<EdgeSegment>& C) const override;
	int controlPointCount() const override { return 2; }
	Vector2& controlPoint(int Index) override { return p[size_t(Index)]; }
};

class QuadraticSegment final : public EdgeSegment
{
public:
	std::array<Vector2, 3> p;
	QuadraticSegment(Vector2 P0, Vector2 P1, Vector2 P2, EdgeColor InColor = WHITE) : EdgeSegment(InColor), p{P0, P1, P2} {}
	std::unique_ptr<EdgeSegment> clone() const override { return std::make_unique<QuadraticSegment>(*this); }
	Vector2 point(double T) const override;
	Vector2 direction(double T) const override;
	SignedDistance signedDistance(const Vector2& Origin, double& OutParam) const override;
	int scanlineIntersections(double OutX[3], int OutDy[3], double Y) const override;
	void bound(Bounds& Box) const override;
	void reverse() override { std::swap(p[0], p[2]); }
	void splitInThirds(std::unique_ptr<EdgeSegment>& A, std::unique_ptr<EdgeSegment>& B, std::unique_ptr<EdgeSegment>& C) const override;
	int controlPointCount() const override { return 3; }
	Vector2& controlPoint(int Index) override { return p[size_t(Index)]; }
};

class CubicSegment final : public EdgeSegment
{
public:
	std::array<Vector2, 4> p;
	CubicSegment(Vector2 P0, Vector2 P1, Vector2 P2, Vector2 P3, EdgeColor InColor = WHITE) : EdgeSegment(InColor), p{P0, P1, P2, P3} {}
	std::unique_ptr<EdgeSegment> clone() const override { return std::make_unique<CubicSegment>(*this); }
	Vector2 point(double T) const override;
	Vector2 direction(double T) const override;
	SignedDistance signedDistance(const Vector2& Origin, double& OutParam) const override;
	int scanlineIntersections(double OutX[3], int OutDy[3], double Y) const override;
	void bound(Bounds& Box) const override;
	void reverse() override;
	void splitInThirds(std::unique_ptr<EdgeSegment>& A, std::unique_ptr<EdgeSegment>& B, std::unique_ptr<EdgeSegment>& C) const override;
	int controlPointCount() const override { return 4; }
	Vector2& controlPoint(int Index) override { return p[size_t(Index)]; }
};

class Contour
{
public:
	std::vector<std::unique_ptr<EdgeSegment>> edges;

	Contour() = default;
	Contour(const Contour& Other);
	Contour& operator=(const Contour& Other);
	Contour(Contour&&) = default;
	Contour& operator=(Contour&&) = default;

	void addEdge(std::unique_ptr<EdgeSegment> Edge) { edges.push_back(std::move(Edge)); }
	void bound(Bounds& Box) const;
	// +1 clockwise with y up (an outer contour of a glyph), -1 the other way, 0 without area.
	int winding() const;
	void reverse();
};

class Shape
{
public:
	std::vector<Contour> contours;
	// The field's top row comes first, as images store it.
	bool inverseYAxis = false;

	Contour& addContour() { return contours.emplace_back(); }
	// Every contour closed and every edge joined to the next.
	bool validate() const;
	// Splits one-edge contours in thirds, so that they can take three colours, and pushes apart
	// the control points of curves that meet head-on, so that their directions differ.
	void normalize();
	Bounds getBounds() const;
	// Reverses the contours whose crossings of scan lines vote against the fill.
	void orientContours();
	int edgeCount() const;
	// Where every edge crosses the line at Y, sorted by x.
	struct Crossing
	{
		double x = 0.0;
		int direction = 0;
	};
	std::vector<Crossing> scanline(double Y) const;
	// Whether X lies inside at the line's Y under the non-zero rule.
	static bool filledAt(const std::vector<Crossing>& Line, double X);
};

// Edges of an outline as FreeType stores it, in the outline's own units. False when the outline
// cannot be read.
bool importFreetypeOutline(Shape& Out, FT_Outline_* Outline);

// Colours the edges so that at every corner sharper than the threshold the two edges meeting
// there share exactly one channel; short splines between two corners (ink traps) take a colour of
// their own. Seed varies the colours chosen.
void edgeColoringInkTrap(Shape& InOut, double AngleThreshold, unsigned long long Seed);

// The median of three; the true edge of a multi-channel field lies where it crosses 0.5.
inline float median(float A, float B, float C)
{
	return std::fmax(std::fmin(A, B), std::fmin(std::fmax(A, B), C));
}
inline double median(double A, double B, double C)
{
	return std::fmax(std::fmin(A, B), std::fmin(std::fmax(A, B), C));
}
}
