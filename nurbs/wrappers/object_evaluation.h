#pragma once
// Evaluation of kernel objects and compact objects in basekit's values:
// points, derivatives and normals of splines, curves, surfaces and faces,
// the end points of splines, and points, tangents and normals of uv
// curves lying on surfaces.
//
// Kernel forms return the kernel's status: -1 on failure (also for a null
// object or one of the wrong class), else 0, or 1 where the object breaks
// at the parameter. The 2-D forms are for 2-D objects (uv curves), the 3-D
// forms for 3-D objects; a value takes the first two or three coordinates
// of the object's result and never more, so an object of another
// dimension cannot write past it. On failure the values hold what the
// kernel left (their old coordinates where it wrote nothing), except a
// Normal, which is assigned only on success. Surface normals are unit
// vectors taken from the right-hand quadrant; a face's normal is reversed
// when its flipnorm is set. Compact forms return nothing; without an
// evaluator one comes from the pool.
//
// Cost: one kernel or compact evaluation (two for the end points and for
// the uv-curve forms). Objects keep a search hint that evaluation moves:
// one object is evaluated by one thread at a time.

#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"

struct nu_spline;
struct nu_curve;
struct nu_surface;
struct nu_face;

namespace zeNU {

class nuCompactSpline;
class nuCompactSplineEval;
class nuCompactSurface;
class nuCompactSurfaceEval;

// Splines and curves at t: point, first and second derivative.
int evaluate(nu_spline* bs, double t, zeLinear::Point& P);
int evaluate(nu_spline* bs, double t, zeLinear::Point& P, zeLinear::Vector& D1);
int evaluate(nu_spline* bs, double t, zeLinear::Point& P, zeLinear::Vector& D1, zeLinear::Vector& D2);
int evaluate(nu_spline* bs, double t, zeLinear::Point2& P);
int evaluate(nu_spline* bs, double t, zeLinear::Point2& P, zeLinear::Vector2& D1);
int evaluate(nu_spline* bs, double t, zeLinear::Point2& P, zeLinear::Vector2& D1, zeLinear::Vector2& D2);
int evaluate(nu_curve* crv, double t, zeLinear::Point& P);
int evaluate(nu_curve* crv, double t, zeLinear::Point& P, zeLinear::Vector& D1);
int evaluate(nu_curve* crv, double t, zeLinear::Point& P, zeLinear::Vector& D1, zeLinear::Vector& D2);
int evaluate(nu_curve* crv, double t, zeLinear::Point2& P);
int evaluate(nu_curve* crv, double t, zeLinear::Point2& P, zeLinear::Vector2& D1);
int evaluate(nu_curve* crv, double t, zeLinear::Point2& P, zeLinear::Vector2& D1, zeLinear::Vector2& D2);

// Compact splines (evaluator e may be null).
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, zeLinear::Point& P);
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, zeLinear::Point& P, zeLinear::Vector& D1);
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, zeLinear::Point& P, zeLinear::Vector& D1,
              zeLinear::Vector& D2);
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, zeLinear::Point2& P);
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, zeLinear::Point2& P,
              zeLinear::Vector2& D1);
void evaluate(const nuCompactSpline& s, nuCompactSplineEval* e, double t, zeLinear::Point2& P,
              zeLinear::Vector2& D1, zeLinear::Vector2& D2);
void evaluate(const nuCompactSpline& s, double t, zeLinear::Point& P);
void evaluate(const nuCompactSpline& s, double t, zeLinear::Point& P, zeLinear::Vector& D1);
void evaluate(const nuCompactSpline& s, double t, zeLinear::Point& P, zeLinear::Vector& D1, zeLinear::Vector& D2);
void evaluate(const nuCompactSpline& s, double t, zeLinear::Point2& P);
void evaluate(const nuCompactSpline& s, double t, zeLinear::Point2& P, zeLinear::Vector2& D1);
void evaluate(const nuCompactSpline& s, double t, zeLinear::Point2& P, zeLinear::Vector2& D1, zeLinear::Vector2& D2);

// Both ends of the domain: -1 when the domain cannot be read or either
// end's evaluation failed (the other end is still written), else 0.
int evaluateEndPoints(nu_spline* bs, zeLinear::Point& P0, zeLinear::Point& P1);
int evaluateEndPoints(nu_spline* bs, zeLinear::Point& P0, zeLinear::Vector& D0, zeLinear::Point& P1,
                      zeLinear::Vector& D1);
int evaluateEndPoints(nu_spline* bs, zeLinear::Point& P0, zeLinear::Vector& D0, zeLinear::Vector& DD0,
                      zeLinear::Point& P1, zeLinear::Vector& D1, zeLinear::Vector& DD1);
void evaluateEndPoints(const nuCompactSpline& s, nuCompactSplineEval* e, zeLinear::Point& P0, zeLinear::Point& P1);
void evaluateEndPoints(const nuCompactSpline& s, nuCompactSplineEval* e, zeLinear::Point& P0, zeLinear::Vector& D0,
                       zeLinear::Point& P1, zeLinear::Vector& D1);
void evaluateEndPoints(const nuCompactSpline& s, nuCompactSplineEval* e, zeLinear::Point& P0, zeLinear::Vector& D0,
                       zeLinear::Vector& DD0, zeLinear::Point& P1, zeLinear::Vector& D1, zeLinear::Vector& DD1);

// Surfaces and faces at (u, v): point; point, Su, Sv; point and all
// derivatives to order two (Suu, Suv, Svv); point and unit normal as a
// Vector (written as the kernel left it) or as a Normal (assigned only on
// success); the Normal alone.
int evaluate(nu_surface* srf, double u, double v, zeLinear::Point& P);
int evaluate(nu_surface* srf, double u, double v, zeLinear::Point& P, zeLinear::Vector& Su, zeLinear::Vector& Sv);
int evaluate(nu_surface* srf, double u, double v, zeLinear::Point& P, zeLinear::Vector& Su, zeLinear::Vector& Sv,
             zeLinear::Vector& Suu, zeLinear::Vector& Suv, zeLinear::Vector& Svv);
int evaluate(nu_surface* srf, double u, double v, zeLinear::Point& P, zeLinear::Vector& N);
int evaluate(nu_surface* srf, double u, double v, zeLinear::Point& P, zeLinear::Normal& N);
int evaluate(nu_surface* srf, double u, double v, zeLinear::Normal& N);
int evaluate(nu_face* face, double u, double v, zeLinear::Point& P);
int evaluate(nu_face* face, double u, double v, zeLinear::Point& P, zeLinear::Vector& Su, zeLinear::Vector& Sv);
int evaluate(nu_face* face, double u, double v, zeLinear::Point& P, zeLinear::Vector& Su, zeLinear::Vector& Sv,
             zeLinear::Vector& Suu, zeLinear::Vector& Suv, zeLinear::Vector& Svv);
int evaluate(nu_face* face, double u, double v, zeLinear::Point& P, zeLinear::Vector& N);
int evaluate(nu_face* face, double u, double v, zeLinear::Point& P, zeLinear::Normal& N);
int evaluate(nu_face* face, double u, double v, zeLinear::Normal& N);

// The same with (u, v) as a point.
int evaluate(nu_surface* srf, const zeLinear::Point2& uv, zeLinear::Point& P);
int evaluate(nu_surface* srf, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Vector& Su,
             zeLinear::Vector& Sv);
int evaluate(nu_surface* srf, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Vector& Su,
             zeLinear::Vector& Sv, zeLinear::Vector& Suu, zeLinear::Vector& Suv, zeLinear::Vector& Svv);
int evaluate(nu_surface* srf, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Vector& N);
int evaluate(nu_surface* srf, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Normal& N);
int evaluate(nu_surface* srf, const zeLinear::Point2& uv, zeLinear::Normal& N);
int evaluate(nu_face* face, const zeLinear::Point2& uv, zeLinear::Point& P);
int evaluate(nu_face* face, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Vector& Su,
             zeLinear::Vector& Sv);
int evaluate(nu_face* face, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Vector& Su,
             zeLinear::Vector& Sv, zeLinear::Vector& Suu, zeLinear::Vector& Suv, zeLinear::Vector& Svv);
int evaluate(nu_face* face, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Vector& N);
int evaluate(nu_face* face, const zeLinear::Point2& uv, zeLinear::Point& P, zeLinear::Normal& N);
int evaluate(nu_face* face, const zeLinear::Point2& uv, zeLinear::Normal& N);

// Compact surfaces (evaluator e may be null). The Normal forms assign the
// normal only when the surface yields one.
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, zeLinear::Point& P);
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, zeLinear::Point& P,
              zeLinear::Vector& Su, zeLinear::Vector& Sv);
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, zeLinear::Point& P,
              zeLinear::Vector& Su, zeLinear::Vector& Sv, zeLinear::Vector& Suu, zeLinear::Vector& Suv,
              zeLinear::Vector& Svv);
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, zeLinear::Point& P,
              zeLinear::Vector& N);
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, zeLinear::Point& P,
              zeLinear::Normal& N);
void evaluate(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, zeLinear::Normal& N);

// A uv curve (a 2-D spline or curve) on a surface at t: the surface point
// at the curve's (u, v); with the tangent du' Su + dv' Sv, where
// (du', dv') is the curve's derivative scaled to unit length (its length
// is therefore not that of the composed curve's derivative); the surface
// Normal there (assigned only on success). -1 when the curve's evaluation
// failed, else the surface's status.
int evaluate(nu_spline* uvCurve, double t, nu_surface* srf, zeLinear::Point& P);
int evaluate(nu_spline* uvCurve, double t, nu_surface* srf, zeLinear::Point& P, zeLinear::Vector& tangent);
int evaluate(nu_spline* uvCurve, double t, nu_surface* srf, zeLinear::Normal& N);
int evaluate(nu_curve* uvCurve, double t, nu_surface* srf, zeLinear::Point& P);
int evaluate(nu_curve* uvCurve, double t, nu_surface* srf, zeLinear::Point& P, zeLinear::Vector& tangent);
int evaluate(nu_curve* uvCurve, double t, nu_surface* srf, zeLinear::Normal& N);

}  // namespace zeNU
