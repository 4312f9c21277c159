/*
 * Fills a scan from a file name or an already mapped file, and derives transformed scans from it.
 * A transform returns a new value and leaves the scan it was given untouched, even when it throws.
 */
#include "OpenScan.h"

#include <utility>

#include "ScanTransform.h"

TOpenScan LoadOpenScan(const std::string& fileName)
{
    TOpenScan scan;
    TSampleArray words;
    TCropTIFF reader;
    // Must run before the getters below, which describe the file just read.
    reader.LoadTIFFAsWords(fileName, scan.Width, scan.Height, scan.Samples, scan.Photometric, scan.IsBigEndian, words);
    scan.Tags = reader.GetAllTags();
    scan.ExifInteropTags = reader.GetExifInteropTags();
    scan.Format = reader.GetSourceFormat();
    scan.Pages = reader.TakePages();
    // The samples are moved, not copied, into a shared const array, so several scans and save
    // requests can hold the same block.
    scan.Words = std::make_shared<const TSampleArray>(std::move(words));
    return scan;
}

TOpenScan DecodeOpenScan(const TMappedTIFF& file)
{
    TOpenScan scan;
    scan.Words = std::make_shared<const TSampleArray>(file.LoadWords());
    scan.Width = file.Width();
    scan.Height = file.Height();
    scan.Samples = file.SamplesPerPixel();
    scan.Photometric = file.Photometric();
    scan.IsBigEndian = file.IsBigEndian();
    scan.Tags = file.GetAllTags();
    scan.ExifInteropTags = file.GetExifInteropTags();
    scan.Format = file.SourceFormat();
    scan.Pages = file.LoadPages();
    return scan;
}

TOpenScan TransformedScan(const TOpenScan& scan, TTransformType transform)
{
    // The copy carries over tags, format and byte order; its samples, size and pages are replaced
    // below.
    TOpenScan turned = scan;
    TSampleArray words;
    TransformWords(scan.Words ? scan.Words->span() : std::span<const std::uint16_t>{}, scan.Width, scan.Height,
                   scan.Samples, transform, words, turned.Width, turned.Height);
    turned.Words = std::make_shared<const TSampleArray>(std::move(words));
    // Takes the size from the scan before the transform, because turned already holds the new one.
    turned.Pages = TransformPages(scan.Pages, scan.Width, scan.Height, transform);
    // Adds to the state copied from the scan, so successive transforms accumulate.
    turned.Transform.Apply(transform);
    return turned;
}
