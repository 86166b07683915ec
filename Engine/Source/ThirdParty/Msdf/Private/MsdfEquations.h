#pragma once
// Real roots of polynomials up to the third degree, tolerant of vanishing leading terms.
#include <cmath>

namespace msdf
{
// a x^2 + b x + c = 0; returns the number of roots (-1: every x is a root).
inline int solveQuadratic(double X[2], double A, double B, double C)
{
	if (A == 0.0 || std::fabs(B) > 1e12 * std::fabs(A))
	{
		if (B == 0.0)
		{
			return C == 0.0 ? -1 : 0;
		}
		X[0] = -C / B;
		return 1;
	}
	double D = B * B - 4.0 * A * C;
	if (D > 0.0)
	{
		D = std::sqrt(D);
		X[0] = (-B + D) / (2.0 * A);
		X[1] = (-B - D) / (2.0 * A);
		return 2;
	}
	if (D == 0.0)
	{
		X[0] = -B / (2.0 * A);
		return 1;
	}
	return 0;
}

// x^3 + a x^2 + b x + c = 0.
inline int solveCubicNormed(double X[3], double A, double B, double C)
{
	const double A2 = A * A;
	double Q = (A2 - 3.0 * B) / 9.0;
	const double R = (A * (2.0 * A2 - 9.0 * B) + 27.0 * C) / 54.0;
	const double R2 = R * R;
	const double Q3 = Q * Q * Q;
	A /= 3.0;
	if (R2 < Q3)
	{
		double T = R / std::sqrt(Q3);
		T = T < -1.0 ? -1.0 : (T > 1.0 ? 1.0 : T);
		T = std::acos(T);
		Q = -2.0 * std::sqrt(Q);
		X[0] = Q * std::cos(T / 3.0) - A;
		X[1] = Q * std::cos((T + 2.0 * M_PI) / 3.0) - A;
		X[2] = Q * std::cos((T - 2.0 * M_PI) / 3.0) - A;
		return 3;
	}
	const double U = (R < 0.0 ? 1.0 : -1.0) * std::cbrt(std::fabs(R) + std::sqrt(R2 - Q3));
	const double V = U == 0.0 ? 0.0 : Q / U;
	X[0] = (U + V) - A;
	if (U == V || std::fabs(U - V) < 1e-12 * std::fabs(U + V))
	{
		X[1] = -0.5 * (U + V) - A;
		return 2;
	}
	return 1;
}

// a x^3 + b x^2 + c x + d = 0.
inline int solveCubic(double X[3], double A, double B, double C, double D)
{
	if (A != 0.0)
	{
		const double Bn = B / A;
		// A leading term this small against the next behaves as a quadratic.
		if (std::fabs(Bn) < 1e6)
		{
			return solveCubicNormed(X, Bn, C / A, D / A);
		}
	}
	return solveQuadratic(X, B, C, D);
}
}
