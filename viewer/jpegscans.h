#pragma once

class QByteArray;

// The number of scans (start-of-scan markers) in bytes, a JPEG file; 0 for any other file. The
// markers are walked by their lengths and the compressed data of each scan is skipped to the
// next marker, so that nothing is decoded; the count stops at the end of the picture or of the
// bytes.
int jpegScans(const QByteArray& bytes);
