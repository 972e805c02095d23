/*
 * Holds the word list as a macro that takes another macro and applies it to each pair of
 * identifier and text. The enum below expands the list for its identifiers, and the table behind
 * WordText expands it for its texts, so the two stay aligned whatever the order of the entries.
 * Code works with ACISWord values and calls WordText where the spelling is needed. A new word
 * takes one new entry in the list and nothing else; each entry but the last must end in a
 * backslash, or the macro stops there.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The words of the SAT text format. One table serves the reader, the writer and the tests, so a
// word is spelled in one place only; comparisons use the stored length.
#define VELMAR_ACIS_WORDS(X)                                                                                 \
    X(forward, "forward")                                                                                    \
    X(reversed, "reversed")                                                                                  \
    X(single, "single")                                                                                      \
    X(double_, "double")                                                                                     \
    X(out, "out")                                                                                            \
    X(in, "in")                                                                                              \
    X(rotate, "rotate")                                                                                      \
    X(reflect, "reflect")                                                                                    \
    X(shear, "shear")                                                                                        \
    X(End_of_ACIS_data, "End-of-ACIS-data")                                                                  \
    X(nullbs, "nullbs")                                                                                      \
    X(nurbs, "nurbs")                                                                                        \
    X(nubs, "nubs")                                                                                          \
    X(closed, "closed")                                                                                      \
    X(open, "open")                                                                                          \
    X(periodic, "periodic")                                                                                  \
    X(CLOSED, "CLOSED")                                                                                      \
    X(OPEN, "OPEN")                                                                                          \
    X(PERIODIC, "PERIODIC")                                                                                  \
    X(both, "both")                                                                                          \
    X(none, "none")                                                                                          \
    X(low, "low")                                                                                            \
    X(high, "high")                                                                                          \
    X(forward_v, "forward_v")                                                                                \
    X(reverse_v, "reverse_v")                                                                                \
    X(ref, "ref")                                                                                            \
    X(full, "full")                                                                                          \
    X(summary, "summary")                                                                                    \
    X(surf1, "surf1")                                                                                        \
    X(surf2, "surf2")                                                                                        \
    X(NON_SINGULAR, "NON_SINGULAR")                                                                          \
    X(SINGULAR_LOW, "SINGULAR_LOW")                                                                          \
    X(SINGULAR_HIGH, "SINGULAR_HIGH")                                                                        \
    X(SINGULAR_BOTH, "SINGULAR_BOTH")                                                                        \
    X(TRUE_, "TRUE")                                                                                         \
    X(FALSE_, "FALSE")                                                                                       \
    X(ISO, "ISO")                                                                                            \
    X(ARC, "ARC")                                                                                            \
    X(SKIN, "SKIN")                                                                                          \
    X(PERPENDICULAR, "PERPENDICULAR")                                                                        \
    X(normal, "normal")                                                                                      \
    X(angled, "angled")                                                                                      \
    X(curvature, "curvature")                                                                                \
    X(tangent, "tangent")                                                                                    \
    X(left, "left")                                                                                          \
    X(right, "right")                                                                                        \
    X(calibrated, "calibrated")                                                                              \
    X(uncalibrated, "uncalibrated")                                                                          \
    X(circular, "circular")                                                                                  \
    X(thumbweights, "thumbweights")                                                                          \
    X(rnd_chamfer, "rnd_chamfer")                                                                            \
    X(convex, "convex")                                                                                      \
    X(concave, "concave")                                                                                    \
    X(rb_envelope, "rb_envelope")                                                                            \
    X(rb_snapshot, "rb_snapshot")                                                                            \
    X(cross, "cross")                                                                                        \
    X(non_cross, "non_cross")                                                                                \
    X(smooth, "smooth")                                                                                      \
    X(non_smooth, "non_smooth")                                                                              \
    X(null_law, "null_law")                                                                                  \
    X(TRANS, "TRANS")                                                                                        \
    X(WIRE, "WIRE")                                                                                          \
    X(EDGE, "EDGE")                                                                                          \
    X(SURF, "SURF")                                                                                          \
    X(PCURVE, "PCURVE")                                                                                      \
    X(body, "body")                                                                                          \
    X(lump, "lump")                                                                                          \
    X(shell, "shell")                                                                                        \
    X(face, "face")                                                                                          \
    X(loop, "loop")                                                                                          \
    X(coedge, "coedge")                                                                                      \
    X(edge, "edge")                                                                                          \
    X(vertex, "vertex")                                                                                      \
    X(transform, "transform")                                                                                \
    X(point, "point")                                                                                        \
    X(surface, "surface")                                                                                    \
    X(curve, "curve")                                                                                        \
    X(pcurve, "pcurve")                                                                                      \
    X(null_surface, "null_surface")                                                                          \
    X(plane, "plane")                                                                                        \
    X(sphere, "sphere")                                                                                      \
    X(cone, "cone")                                                                                          \
    X(torus, "torus")                                                                                        \
    X(spline, "spline")                                                                                      \
    X(null_curve, "null_curve")                                                                              \
    X(ellipse, "ellipse")                                                                                    \
    X(straight, "straight")                                                                                  \
    X(intcurve, "intcurve")                                                                                  \
    X(exppc, "exppc")                                                                                        \
    X(imppc, "imppc")                                                                                        \
    X(lawpc, "lawpc")                                                                                        \
    X(exactcur, "exactcur")                                                                                  \
    X(surfintcur, "surfintcur")                                                                              \
    X(surfcur, "surfcur")                                                                                    \
    X(bldcur, "bldcur")                                                                                      \
    X(offintcur, "offintcur")                                                                                \
    X(projcur, "projcur")                                                                                    \
    X(lawintcur, "lawintcur")                                                                                \
    X(parcur, "parcur")                                                                                      \
    X(offsetintcur, "offsetintcur")                                                                          \
    X(subsetintcur, "subsetintcur")                                                                          \
    X(blndsprngcur, "blndsprngcur")                                                                          \
    X(offsurfintcur, "offsurfintcur")                                                                        \
    X(parasil, "parasil")                                                                                    \
    X(perspsil, "perspsil")                                                                                  \
    X(exactsur, "exactsur")                                                                                  \
    X(rotsur, "rotsur")                                                                                      \
    X(offsur, "offsur")                                                                                      \
    X(skinsur, "skinsur")                                                                                    \
    X(sumsur, "sumsur")                                                                                      \
    X(pipesur, "pipesur")                                                                                    \
    X(lawsur, "lawsur")                                                                                      \
    X(sweepsur, "sweepsur")                                                                                  \
    X(netsur, "netsur")                                                                                      \
    X(subsur, "subsur")                                                                                      \
    X(tubesur, "tubesur")                                                                                    \
    X(rbblnsur, "rbblnsur")                                                                                  \
    X(varblendsplsur, "varblendsplsur")                                                                      \
    X(crvcrvblndsur, "crvcrvblndsur")                                                                        \
    X(crvsrfblndsur, "crvsrfblndsur")                                                                        \
    X(srfsrfblndsur, "srfsrfblndsur")                                                                        \
    X(sfcvfreeblndsur, "sfcvfreeblndsur")                                                                    \
    X(vertexblendsur, "vertexblendsur")                                                                      \
    X(offsetvbsur, "offsetvbsur")                                                                            \
    X(tapersur, "tapersur")                                                                                  \
    X(edgetapersur, "edgetapersur")                                                                          \
    X(ruledtapersur, "ruledtapersur")                                                                        \
    X(swepttapersur, "swepttapersur")                                                                        \
    X(orthosur, "orthosur")                                                                                  \
    X(shadowtapersur, "shadowtapersur")                                                                      \
    X(blendsupsur, "blendsupsur")                                                                            \
    X(blendsupcur, "blendsupcur")                                                                            \
    X(blendsupzro, "blendsupzro")                                                                            \
    X(blendsuppnt, "blendsuppnt")                                                                            \
    X(blendsupcos, "blendsupcos")                                                                            \
    X(no_radius, "no_radius")                                                                                \
    X(radius, "radius")                                                                                      \
    X(single_radius, "single_radius")                                                                        \
    X(two_radii, "two_radii")                                                                                \
    X(fixed_width, "fixed_width")                                                                            \
    X(functional, "functional")                                                                              \
    X(elliptical, "elliptical")                                                                              \
    X(two_ends, "two_ends")                                                                                  \
    X(circle, "circle")                                                                                      \
    X(degenerate, "degenerate")                                                                              \
    X(cylinder, "cylinder")                                                                                  \
    X(pipe, "pipe")                                                                                          \
    X(given_twist, "given_twist")

// The values are positions in the list: forward is 0, reversed 1, single 2 and double_ 3.
// Inserting or moving an entry renumbers the ones after it, so a value must not be stored or taken
// for a code of the file format. The integer codes in old files come from the order of separate
// tables, such as the one for boundary kinds, where circle is 0 although it stands near the end of
// this list. The one-byte type allows 256 words at most; one more would not compile.
enum class ACISWord : std::uint8_t {
// Takes the identifier and drops the text. The two differ where the text cannot serve as a name:
// double is a keyword, End-of-ACIS-data has hyphens, and TRUE and FALSE are often macros in
// platform headers. Case matters too, so closed and CLOSED are two words with two values.
#define VELMAR_ACIS_WORD_ID(id, text) id,
    // Each entry becomes an enumerator with a comma after it, and the comma after the last one is
    // allowed in an enum. An identifier used twice in the list would fail to compile here, but a
    // text used twice would not be noticed. The helper macro is undefined straight after use, so
    // that it does not reach the files that include this header.
    VELMAR_ACIS_WORDS(VELMAR_ACIS_WORD_ID)
#undef VELMAR_ACIS_WORD_ID
};

// The text of a word; its size() is the stored length.
std::string_view WordText(ACISWord word);

// Written before a word to negate it (no_rotate, no_reflect, no_shear).
inline constexpr std::string_view kACISNegation = "no_";
