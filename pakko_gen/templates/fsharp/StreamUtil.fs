
// Reads the values that need a check on top of what BinaryReader does.
module StreamUtil =
    let private chunkSize = 1 <<< 16

    // A bool is one byte, 0 or 1; any other byte is an error.
    let readBool (reader: System.IO.BinaryReader) =
        match reader.ReadByte() with
        | 0uy -> false
        | 1uy -> true
        | _ -> raise (System.IO.InvalidDataException "Unexpected bool value")

    // A count of elements or a length in bytes; a negative one is an error.
    let readSize (reader: System.IO.BinaryReader) =
        let size = reader.ReadInt32()
        if size < 0 then
            raise (System.IO.InvalidDataException "Negative length or count")
        size

    // The text grows as its bytes arrive: ReadBytes makes room for all it is
    // asked for before reading any of it, and returns fewer at the end.
    let readString (reader: System.IO.BinaryReader) =
        let length = int64 (readSize reader)
        use data = new System.IO.MemoryStream()
        while data.Length < length do
            let chunk = reader.ReadBytes(int (min (length - data.Length) (int64 chunkSize)))
            if chunk.Length = 0 then
                raise (System.IO.EndOfStreamException "Unexpected EOF")
            data.Write(chunk, 0, chunk.Length)
        System.Text.Encoding.UTF8.GetString(data.GetBuffer(), 0, int data.Length)
