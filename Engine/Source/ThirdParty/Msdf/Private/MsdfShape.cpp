/*
 * Measures, crosses, bounds and splits line, quadratic and cubic edges, and builds the contour and
 * shape operations on top of them. Distances are positive on the right of an edge's direction, so
 * a simple contour drawn clockwise with y upwards has positive distances inside, and winding
 * follows the same sign. A distance query also returns a parameter, which distanceToPseudoDistance
 * needs to tell whether the nearest point was an end. Shape gathers edge crossings along a
 * horizontal line to decide what is filled and which way contours should run.
 */
#include "Msdf/MsdfShape.h"

#include "MsdfEquations.h"

#include <algorithm>
#include <cfloat>

namespace msdf
{
namespace
{
// Never zero, because the result multiplies a distance. A point 3 beyond the end of a line,
// straight ahead, has a cross product of 0 and reads -3; a sign of 0 would put it on the edge.
int nonZeroSign(double V)
{
	return V > 0.0 ? 1 : -1;
}

int signOf(double V)
{
	return (V > 0.0) - (V < 0.0);
}

// The sign of a point's side of an edge at a point of it: positive on the right of Direction.
double sideOf(const Vector2& Origin, const Vector2& OnEdge, const Vector2& Direction)
{
	return double(nonZeroSign(cross(Origin - OnEdge, Direction)));
}

// The second value is the cosine between the edge's direction and the way to the point: 0 beside
// the end, 1 straight ahead of it. At a corner shared by two edges both distances are equal and
// this value decides.
SignedDistance endpointDistance(const Vector2& Origin, const Vector2& End, const Vector2& Direction)
{
	const Vector2 ToOrigin = Origin - End;
	const double D = ToOrigin.length();
	return SignedDistance(sideOf(Origin, End, Direction) * D, std::fabs(dot(Direction.normalize(), ToOrigin.normalize())));
}
}

Vector2 Vector2::normalize() const
{
	const double L = length();
	// A zero vector becomes (0, 1), so callers get a unit vector and no division by zero.
	return L == 0.0 ? Vector2(0.0, 1.0) : Vector2(x / L, y / L);
}

bool operator<(const SignedDistance& A, const SignedDistance& B)
{
	// The sign plays no part: -2 is nearer than 3. At equal distance the smaller dot wins, which
	// is the edge the point lies more squarely beside.
	return std::fabs(A.distance) < std::fabs(B.distance) || (std::fabs(A.distance) == std::fabs(B.distance) && A.dot < B.dot);
}

bool operator>(const SignedDistance& A, const SignedDistance& B)
{
	return B < A;
}

void Bounds::include(const Vector2& P)
{
	l = std::min(l, P.x);
	b = std::min(b, P.y);
	r = std::max(r, P.x);
	t = std::max(t, P.y);
}

double EdgeSegment::approximateLength() const
{
	constexpr int Steps = 16;
	double Total = 0.0;
	Vector2 Previous = point(0.0);
	for (int I = 1; I <= Steps; ++I)
	{
		const Vector2 Next = point(double(I) / Steps);
		Total += (Next - Previous).length();
		Previous = Next;
	}
	return Total;
}

void EdgeSegment::distanceToPseudoDistance(SignedDistance& Distance, const Vector2& Origin, double Param) const
{
	// Beyond the start, the edge is continued along its tangent and the perpendicular distance to
	// that is used. For a line from (0, 0) to (10, 0) and the point (-3, 4), Param is -0.3, the
	// distance -5 and the result -4, as the point is on the left.
	if (Param < 0.0)
	{
		const Vector2 Dir = direction(0.0).normalize();
		const Vector2 Aq = Origin - point(0.0);
		if (dot(Aq, Dir) < 0.0)
		{
			const double Pseudo = cross(Aq, Dir);
			if (std::fabs(Pseudo) <= std::fabs(Distance.distance))
			{
				Distance = SignedDistance(Pseudo, 0.0);
			}
		}
	}
	else if (Param > 1.0)
	{
		const Vector2 Dir = direction(1.0).normalize();
		const Vector2 Bq = Origin - point(1.0);
		if (dot(Bq, Dir) > 0.0)
		{
			const double Pseudo = cross(Bq, Dir);
			if (std::fabs(Pseudo) <= std::fabs(Distance.distance))
			{
				Distance = SignedDistance(Pseudo, 0.0);
			}
		}
	}
}

// Linear ---------------------------------------------------------------------------------------

SignedDistance LinearSegment::signedDistance(const Vector2& Origin, double& OutParam) const
{
	const Vector2 Aq = Origin - p[0];
	const Vector2 Ab = p[1] - p[0];
	const double AbLength2 = dot(Ab, Ab);
	OutParam = AbLength2 > 0.0 ? dot(Aq, Ab) / AbLength2 : 0.0;
	const Vector2 Eq = (OutParam > 0.5 ? p[1] : p[0]) - Origin;
	const double EndDistance = Eq.length();
	if (OutParam > 0.0 && OutParam < 1.0 && AbLength2 > 0.0)
	{
		// Cross product over length is the perpendicular distance: for (0, 0) to (4, 0) and the
		// point (1, -2) it is 8 / 4 = 2, positive on the right.
		const double Ortho = cross(Aq, Ab) / std::sqrt(AbLength2);
		if (std::fabs(Ortho) < EndDistance)
		{
			return SignedDistance(Ortho, 0.0);
		}
	}
	return SignedDistance(double(nonZeroSign(cross(Aq, Ab))) * EndDistance, std::fabs(dot(Ab.normalize(), Eq.normalize())));
}

int LinearSegment::scanlineIntersections(double OutX[3], int OutDy[3], double Y) const
{
	// Half open in y: a shared vertex belongs to the edge it is the lower end of, so extrema
	// count twice or not at all and pass-through vertices count once.
	if ((Y >= p[0].y && Y < p[1].y) || (Y >= p[1].y && Y < p[0].y))
	{
		// The half-open test above fails for a horizontal edge, so the divisor is not zero.
		const double T = (Y - p[0].y) / (p[1].y - p[0].y);
		OutX[0] = p[0].x + T * (p[1].x - p[0].x);
		OutDy[0] = signOf(p[1].y - p[0].y);
		return 1;
	}
	return 0;
}

void LinearSegment::bound(Bounds& Box) const
{
	Box.include(p[0]);
	Box.include(p[1]);
}

void LinearSegment::splitInThirds(std::unique_ptr<EdgeSegment>& A, std::unique_ptr<EdgeSegment>& B, std::unique_ptr<EdgeSegment>& C) const
{
	// Neighbouring parts compute their shared point by the same call, so they meet exactly, as
	// validate demands.
	A = std::make_unique<LinearSegment>(p[0], point(1.0 / 3.0), color);
	B = std::make_unique<LinearSegment>(point(1.0 / 3.0), point(2.0 / 3.0), color);
	C = std::make_unique<LinearSegment>(point(2.0 / 3.0), p[1], color);
}

// Quadratic ------------------------------------------------------------------------------------

Vector2 QuadraticSegment::point(double T) const
{
	return mix(mix(p[0], p[1], T), mix(p[1], p[2], T), T);
}

Vector2 QuadraticSegment::direction(double T) const
{
	const Vector2 D = mix(p[1] - p[0], p[2] - p[1], T);
	return D.x == 0.0 && D.y == 0.0 ? p[2] - p[0] : D;
}

SignedDistance QuadraticSegment::signedDistance(const Vector2& Origin, double& OutParam) const
{
	const Vector2 Qa = p[0] - Origin;
	const Vector2 Ab = p[1] - p[0];
	const Vector2 Br = p[2] - p[1] - Ab;
	// The nearest points solve (P(t) - Origin) . P'(t) = 0, a cubic in t.
	double T[3];
	// If the control point is halfway between the ends, Br is zero and solveCubic falls back to a
	// lower degree. Should every coefficient vanish it returns -1, the loop below does not run and
	// the end points stand.
	const int Roots = solveCubic(T, dot(Br, Br), 3.0 * dot(Ab, Br), 2.0 * dot(Ab, Ab) + dot(Qa, Br), dot(Qa, Ab));

	const Vector2 StartDir = direction(0.0);
	SignedDistance Best = endpointDistance(Origin, p[0], StartDir);
	// Projects the point on the start tangent; behind the start this is negative, which is what
	// distanceToPseudoDistance looks for. The end does the same, shifted by 1.
	OutParam = dot(StartDir, StartDir) > 0.0 ? -dot(Qa, StartDir) / dot(StartDir, StartDir) : 0.0;
	const Vector2 EndDir = direction(1.0);
	const SignedDistance End = endpointDistance(Origin, p[2], EndDir);
	if (End < Best)
	{
		Best = End;
		OutParam = dot(EndDir, EndDir) > 0.0 ? dot(Origin - p[2], EndDir) / dot(EndDir, EndDir) + 1.0 : 1.0;
	}
	for (int I = 0; I < Roots; ++I)
	{
		if (T[I] > 0.0 && T[I] < 1.0)
		{
			const Vector2 OnEdge = point(T[I]);
			const double D = (OnEdge - Origin).length();
			const SignedDistance Candidate(sideOf(Origin, OnEdge, direction(T[I])) * D, 0.0);
			if (Candidate < Best)
			{
				Best = Candidate;
				OutParam = T[I];
			}
		}
	}
	return Best;
}

int QuadraticSegment::scanlineIntersections(double OutX[3], int OutDy[3], double Y) const
{
	const double A = p[0].y - 2.0 * p[1].y + p[2].y;
	const double B = 2.0 * (p[1].y - p[0].y);
	const double C = p[0].y - Y;
	double T[2];
	const int Roots = solveQuadratic(T, A, B, C);
	int Count = 0;
	for (int I = 0; I < Roots; ++I)
	{
		if (T[I] >= 0.0 && T[I] < 1.0)
		{
			const int Dy = signOf(direction(T[I]).y);
			// A scanline that only touches the curve does not cross it. With control heights 0, 2,
			// 0 and Y = 1 there is one root, 0.5, where the direction is level, so nothing is
			// recorded.
			if (Dy != 0)
			{
				OutX[Count] = point(T[I]).x;
				OutDy[Count] = Dy;
				++Count;
			}
		}
	}
	return Count;
}

void QuadraticSegment::bound(Bounds& Box) const
{
	Box.include(p[0]);
	Box.include(p[2]);
	// The control point itself need not be on the curve, so the turning points are found instead.
	// Heights 0, 2, 0 give T = 2 / 4 = 0.5 and a top of 1, not 2.
	const Vector2 Bot = (p[1] - p[0]) - (p[2] - p[1]);
	if (Bot.x != 0.0)
	{
		const double T = (p[1].x - p[0].x) / Bot.x;
		if (T > 0.0 && T < 1.0)
		{
			Box.include(point(T));
		}
	}
	if (Bot.y != 0.0)
	{
		const double T = (p[1].y - p[0].y) / Bot.y;
		if (T > 0.0 && T < 1.0)
		{
			Box.include(point(T));
		}
	}
}

namespace
{
// The control point of the part of a quadratic between parameters U and V.
Vector2 quadraticBlossom(const std::array<Vector2, 3>& P, double U, double V)
{
	return P[0] * ((1.0 - U) * (1.0 - V)) + P[1] * ((1.0 - U) * V + U * (1.0 - V)) + P[2] * (U * V);
}

// Blends the control points with a separate parameter per step; with all three equal it is the
// curve's point. The part from u to v has the control points (u,u,u), (u,u,v), (u,v,v) and
// (v,v,v), which splitInThirds uses.
Vector2 cubicBlossom(const std::array<Vector2, 4>& P, double U, double V, double W)
{
	const double A = 1.0 - U, B = 1.0 - V, C = 1.0 - W;
	return P[0] * (A * B * C) + P[1] * (A * B * W + A * V * C + U * B * C) + P[2] * (A * V * W + U * B * W + U * V * C) + P[3] * (U * V * W);
}
}

void QuadraticSegment::splitInThirds(std::unique_ptr<EdgeSegment>& A, std::unique_ptr<EdgeSegment>& B, std::unique_ptr<EdgeSegment>& C) const
{
	const double Third = 1.0 / 3.0, TwoThirds = 2.0 / 3.0;
	A = std::make_unique<QuadraticSegment>(p[0], quadraticBlossom(p, 0.0, Third), point(Third), color);
	B = std::make_unique<QuadraticSegment>(point(Third), quadraticBlossom(p, Third, TwoThirds), point(TwoThirds), color);
	C = std::make_unique<QuadraticSegment>(point(TwoThirds), quadraticBlossom(p, TwoThirds, 1.0), p[2], color);
}

// Cubic ----------------------------------------------------------------------------------------

Vector2 CubicSegment::point(double T) const
{
	const Vector2 P12 = mix(p[1], p[2], T);
	return mix(mix(mix(p[0], p[1], T), P12, T), mix(P12, mix(p[2], p[3], T), T), T);
}

Vector2 CubicSegment::direction(double T) const
{
	const Vector2 D = mix(mix(p[1] - p[0], p[2] - p[1], T), mix(p[2] - p[1], p[3] - p[2], T), T);
	// A control point lying on its end makes the derivative zero there, so the next control point
	// gives the direction.
	if (D.x == 0.0 && D.y == 0.0)
	{
		if (T == 0.0)
		{
			return p[2] - p[0];
		}
		if (T == 1.0)
		{
			return p[3] - p[1];
		}
	}
	return D;
}

SignedDistance CubicSegment::signedDistance(const Vector2& Origin, double& OutParam) const
{
	const Vector2 StartDir = direction(0.0);
	SignedDistance Best = endpointDistance(Origin, p[0], StartDir);
	OutParam = dot(StartDir, StartDir) > 0.0 ? -dot(p[0] - Origin, StartDir) / dot(StartDir, StartDir) : 0.0;
	const Vector2 EndDir = direction(1.0);
	const SignedDistance End = endpointDistance(Origin, p[3], EndDir);
	if (End < Best)
	{
		Best = End;
		OutParam = dot(EndDir, EndDir) > 0.0 ? dot(Origin - p[3], EndDir) / dot(EndDir, EndDir) + 1.0 : 1.0;
	}
	// Newton's method on (P(t) - Origin) . P'(t) from evenly spread starts.
	const Vector2 Ab = p[1] - p[0];
	const Vector2 Br = p[2] - p[1] - Ab;
	const Vector2 As = (p[3] - p[2]) - (p[2] - p[1]) - Br;
	constexpr int Starts = 8;
	constexpr int Steps = 8;
	// Nine starts, both ends included, because the distance to a cubic can have several minima and
	// Newton's method finds at most one per start.
	for (int S = 0; S <= Starts; ++S)
	{
		double T = double(S) / Starts;
		for (int Step = 0; Step < Steps; ++Step)
		{
			const Vector2 Q = point(T) - Origin;
			const Vector2 D1 = Ab * 3.0 + Br * (6.0 * T) + As * (3.0 * T * T);
			const Vector2 D2 = Br * 6.0 + As * (6.0 * T);
			const double Denominator = dot(D1, D1) + dot(Q, D2);
			if (Denominator == 0.0)
			{
				break;
			}
			T -= dot(Q, D1) / Denominator;
			if (T <= 0.0 || T >= 1.0)
			{
				break;
			}
		}
		// Even an unconverged T is a real point of the curve, so it can make the distance too
		// large but not too small.
		if (T > 0.0 && T < 1.0)
		{
			const Vector2 OnEdge = point(T);
			const SignedDistance Candidate(sideOf(Origin, OnEdge, direction(T)) * (OnEdge - Origin).length(), 0.0);
			if (Candidate < Best)
			{
				Best = Candidate;
				OutParam = T;
			}
		}
	}
	return Best;
}

int CubicSegment::scanlineIntersections(double OutX[3], int OutDy[3], double Y) const
{
	const Vector2 Ab = p[1] - p[0];
	const Vector2 Br = p[2] - p[1] - Ab;
	const Vector2 As = (p[3] - p[2]) - (p[2] - p[1]) - Br;
	double T[3];
	const int Roots = solveCubic(T, As.y, 3.0 * Br.y, 3.0 * Ab.y, p[0].y - Y);
	int Count = 0;
	for (int I = 0; I < Roots && Count < 3; ++I)
	{
		if (T[I] >= 0.0 && T[I] < 1.0)
		{
			const int Dy = signOf(direction(T[I]).y);
			if (Dy != 0)
			{
				OutX[Count] = point(T[I]).x;
				OutDy[Count] = Dy;
				++Count;
			}
		}
	}
	return Count;
}

void CubicSegment::bound(Bounds& Box) const
{
	Box.include(p[0]);
	Box.include(p[3]);
	const Vector2 A0 = p[1] - p[0];
	// A0 + A1 t + A2 t^2 is a third of the derivative; its roots on each axis are where the curve
	// can reach past its ends.
	const Vector2 A1 = (p[2] - p[1] - A0) * 2.0;
	const Vector2 A2 = p[3] - p[2] * 3.0 + p[1] * 3.0 - p[0];
	double T[2];
	int Roots = solveQuadratic(T, A2.x, A1.x, A0.x);
	for (int I = 0; I < Roots; ++I)
	{
		if (T[I] > 0.0 && T[I] < 1.0)
		{
			Box.include(point(T[I]));
		}
	}
	Roots = solveQuadratic(T, A2.y, A1.y, A0.y);
	for (int I = 0; I < Roots; ++I)
	{
		if (T[I] > 0.0 && T[I] < 1.0)
		{
			Box.include(point(T[I]));
		}
	}
}

void CubicSegment::reverse()
{
	std::swap(p[0], p[3]);
	std::swap(p[1], p[2]);
}

void CubicSegment::splitInThirds(std::unique_ptr<EdgeSegment>& A, std::unique_ptr<EdgeSegment>& B, std::unique_ptr<EdgeSegment>& C) const
{
	const double Third = 1.0 / 3.0, TwoThirds = 2.0 / 3.0;
	A = std::make_unique<CubicSegment>(p[0], cubicBlossom(p, 0.0, 0.0, Third), cubicBlossom(p, 0.0, Third, Third), point(Third), color);
	B = std::make_unique<CubicSegment>(
		point(Third), cubicBlossom(p, Third, Third, TwoThirds), cubicBlossom(p, Third, TwoThirds, TwoThirds), point(TwoThirds), color);
	C = std::make_unique<CubicSegment>(
		point(TwoThirds), cubicBlossom(p, TwoThirds, TwoThirds, 1.0), cubicBlossom(p, TwoThirds, 1.0, 1.0), p[3], color);
}

// Contour --------------------------------------------------------------------------------------

Contour::Contour(const Contour& Other)
{
	*this = Other;
}

Contour& Contour::operator=(const Contour& Other)
{
	// Clearing first would destroy the source when a contour is assigned to itself. The edges are
	// owned, so each one is cloned.
	if (this != &Other)
	{
		edges.clear();
		edges.reserve(Other.edges.size());
		for (const std::unique_ptr<EdgeSegment>& Edge : Other.edges)
		{
			edges.push_back(Edge->clone());
		}
	}
	return *this;
}

void Contour::bound(Bounds& Box) const
{
	for (const std::unique_ptr<EdgeSegment>& Edge : edges)
	{
		Edge->bound(Box);
	}
}

int Contour::winding() const
{
	// Shoelace over points along every edge; the curves' bulges count.
	double Total = 0.0;
	constexpr int Steps = 8;
	for (const std::unique_ptr<EdgeSegment>& Edge : edges)
	{
		const int Count = dynamic_cast<const LinearSegment*>(Edge.get()) ? 1 : Steps;
		Vector2 A = Edge->point(0.0);
		for (int I = 1; I <= Count; ++I)
		{
			const Vector2 B = Edge->point(double(I) / Count);
			// Adds twice the signed area under the step. A square running (0, 0), (0, 1), (1, 1),
			// (1, 0) gains 2 from its top and 0 elsewhere, so clockwise with y upwards gives 1.
			Total += (B.x - A.x) * (A.y + B.y);
			A = B;
		}
	}
	return signOf(Total);
}

void Contour::reverse()
{
	// Both the order and each edge must turn, or ends would no longer meet starts.
	std::reverse(edges.begin(), edges.end());
	for (std::unique_ptr<EdgeSegment>& Edge : edges)
	{
		Edge->reverse();
	}
}

// Shape ----------------------------------------------------------------------------------------

bool Shape::validate() const
{
	for (const Contour& C : contours)
	{
		if (C.edges.empty())
		{
			continue;
		}
		// Beginning with the last edge's end also checks that the contour closes. The comparison
		// is exact.
		Vector2 Corner = C.edges.back()->point(1.0);
		for (const std::unique_ptr<EdgeSegment>& Edge : C.edges)
		{
			if (Edge->point(0.0) != Corner)
			{
				return false;
			}
			Corner = Edge->point(1.0);
		}
	}
	return true;
}

namespace
{
std::unique_ptr<EdgeSegment> asCubic(const EdgeSegment& Edge)
{
	if (const QuadraticSegment* Q = dynamic_cast<const QuadraticSegment*>(&Edge))
	{
		// The same curve one degree higher: each handle lies two thirds of the way from its end to
		// the control point, so an end at 0 and a control at 3 give 2.
		return std::make_unique<CubicSegment>(
			Q->p[0], Q->p[0] + (Q->p[1] - Q->p[0]) * (2.0 / 3.0), Q->p[2] + (Q->p[1] - Q->p[2]) * (2.0 / 3.0), Q->p[2], Q->color);
	}
	return Edge.clone();
}

// Turns a curve's direction at one end a little towards Side, keeping its end points.
void deconverge(std::unique_ptr<EdgeSegment>& Edge, bool bAtStart, const Vector2& Side)
{
	if (dynamic_cast<LinearSegment*>(Edge.get()))
	{
		return;
	}
	Edge = asCubic(*Edge);
	// Valid because lines have returned above and asCubic turns quadratics into cubics; a further
	// edge type would break this cast.
	CubicSegment& Cubic = static_cast<CubicSegment&>(*Edge);
	Vector2& Handle = bAtStart ? Cubic.p[1] : Cubic.p[2];
	const Vector2& End = bAtStart ? Cubic.p[0] : Cubic.p[3];
	double Reach = (Handle - End).length();
	if (Reach == 0.0)
	{
		Reach = (Cubic.p[3] - Cubic.p[0]).length() / 3.0;
	}
	Handle = Handle + Side * (Reach / 64.0);
}
}

void Shape::normalize()
{
	for (Contour& C : contours)
	{
		// Colour is held per edge, so a lone edge could carry just one set of channels; three
		// parts can differ.
		if (C.edges.size() == 1)
		{
			std::unique_ptr<EdgeSegment> A, B, D;
			C.edges[0]->splitInThirds(A, B, D);
			C.edges.clear();
			C.edges.push_back(std::move(A));
			C.edges.push_back(std::move(B));
			C.edges.push_back(std::move(D));
			continue;
		}
		// Two curves meeting head-on share their direction at the corner and would look the same
		// to every channel; turning them apart lets the corner keep its colours.
		for (size_t I = 0; I < C.edges.size() && C.edges.size() > 1; ++I)
		{
			std::unique_ptr<EdgeSegment>& Previous = C.edges[(I + C.edges.size() - 1) % C.edges.size()];
			std::unique_ptr<EdgeSegment>& Next = C.edges[I];
			const Vector2 In = Previous->direction(1.0).normalize();
			const Vector2 Out = Next->direction(0.0).normalize();
			// The dot product tells a reversal from a smooth join, where it would be near 1; the
			// cross product sets the tolerance, about 0.0006 degrees.
			if (dot(In, Out) < -0.99999 && std::fabs(cross(In, Out)) < 1e-5)
			{
				const Vector2 Side = In.orthogonal();
				deconverge(Previous, false, Side);
				deconverge(Next, true, -Side);
			}
		}
	}
}

Bounds Shape::getBounds() const
{
	Bounds Box = Bounds::Empty();
	for (const Contour& C : contours)
	{
		C.bound(Box);
	}
	return Box;
}

int Shape::edgeCount() const
{
	int Count = 0;
	for (const Contour& C : contours)
	{
		Count += int(C.edges.size());
	}
	return Count;
}

std::vector<Shape::Crossing> Shape::scanline(double Y) const
{
	std::vector<Crossing> Line;
	double X[3];
	int Dy[3];
	for (const Contour& C : contours)
	{
		for (const std::unique_ptr<EdgeSegment>& Edge : C.edges)
		{
			const int Count = Edge->scanlineIntersections(X, Dy, Y);
			for (int I = 0; I < Count; ++I)
			{
				Line.push_back(Crossing{X[I], Dy[I]});
			}
		}
	}
	std::sort(Line.begin(), Line.end(), [](const Crossing& A, const Crossing& B) { return A.x < B.x; });
	return Line;
}

bool Shape::filledAt(const std::vector<Crossing>& Line, double X)
{
	// Non-zero rule: with +1 at 1, +1 at 4, -1 at 6 and -1 at 9, the sum at 5 is 2 and at 10 it is
	// 0. A crossing exactly at X is not counted.
	int Winding = 0;
	for (const Crossing& C : Line)
	{
		if (C.x >= X)
		{
			break;
		}
		Winding += C.direction;
	}
	return Winding != 0;
}

// Turns contours so that filled ones wind positive and holes negative, the signs
// shapeMultiAndTrueDistance goes by.
void Shape::orientContours()
{
	// A line a golden ratio up each contour; crossing k of the sorted line should enter the
	// fill (upwards) when k is even and leave it (downwards) when k is odd.
	const double Ratio = 0.5 * (std::sqrt(5.0) - 1.0);
	std::vector<int> Votes(contours.size(), 0);
	struct FOwned
	{
		double x;
		int direction;
		size_t contour;
	};
	std::vector<FOwned> Line;
	double X[3];
	int Dy[3];
	for (size_t I = 0; I < contours.size(); ++I)
	{
		Bounds Box = Bounds::Empty();
		contours[I].bound(Box);
		// Empty or flat contours get no scanline and keep their direction with a vote of 0.
		if (contours[I].edges.empty() || !(Box.t > Box.b))
		{
			continue;
		}
		const double Y = Box.b + Ratio * (Box.t - Box.b);
		Line.clear();
		for (size_t J = 0; J < contours.size(); ++J)
		{
			for (const std::unique_ptr<EdgeSegment>& Edge : contours[J].edges)
			{
				const int Count = Edge->scanlineIntersections(X, Dy, Y);
				for (int K = 0; K < Count; ++K)
				{
					Line.push_back(FOwned{X[K], Dy[K], J});
				}
			}
		}
		std::sort(Line.begin(), Line.end(), [](const FOwned& A, const FOwned& B) { return A.x < B.x; });
		for (size_t K = 0; K < Line.size(); ++K)
		{
			if (Line[K].contour == I)
			{
				// Two squares drawn clockwise, one from 0 to 10 and one from 3 to 7 within it,
				// give crossings up, up, down, down. The outer one votes 1 + 1 and stays; the
				// inner one votes -1 - 1 and is reversed into a hole.
				Votes[I] += (K % 2 == 0) ? Line[K].direction : -Line[K].direction;
			}
		}
	}
	for (size_t I = 0; I < contours.size(); ++I)
	{
		if (Votes[I] < 0)
		{
			contours[I].reverse();
		}
	}
}
}
