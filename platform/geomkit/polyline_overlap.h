#pragma once
// zeGeom::overlap: where one polyline runs along another, as a stitcher
// needs it to tell which parts of two loose edges are one edge.
//
// A point of a lies along b when its nearest point on b (b's box cache
// answers it) is closer than reach and is not an end of b (a point past
// b's end is not along b, however close). a is probed at its points and in
// between, a 64th of its length (or reach, when larger) apart but at most
// half of b's length; the longest run of probes along b, measured
// along a, is the overlap, and each end of it is located to within
// resolution along a by bisection. Answers true with
// - rangeA: the overlap's parameters on a, rangeB: those of the nearest
//   points of its ends on b; each as {lower, upper}; with snapEnds, an end
//   within resolution (along the polyline) of an end of its polyline
//   becomes that end;
// - meanGap and largestGap: the mean and the largest distance to b of the
//   probes in the overlap and of its two ends;
// - overlapLength: the length of b between rangeB;
// - reversed: b runs against a over the overlap (its parameter falls
//   where a's rises).
// False, outputs untouched, when either polyline has fewer than two
// points, reach is not positive, or no part of a of positive length lies
// along b. bCache must have been built from b.
// Cost: O(probes x log(points of b)); probes are limited to a few
// thousand however small reach is.

namespace zeGeom {

class Polyline;
class PolylineBBoxCache;

bool overlap(const Polyline& a, const Polyline& b, const PolylineBBoxCache& bCache, double reach, double resolution,
             bool snapEnds, double rangeA[2], double rangeB[2], double& meanGap, double& largestGap,
             double& overlapLength, bool& reversed);

}  // namespace zeGeom
